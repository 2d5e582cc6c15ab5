/* A plain libmicrohttpd server for the web figures: every request
   answered with a fixed body of the size given, with the daemon of
   examples/web-c and a response made as embedsrc/microhttpd.h makes one,
   so that the two differ by the responder alone.

     plain_mhd SIZE       (prints its address, on a free port) */
#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char *body;
static size_t size;

static enum MHD_Result answer(void *cls, struct MHD_Connection *c, const char *url,
                              const char *method, const char *version, const char *upload,
                              size_t *upload_size, void **state)
{
    struct MHD_Response *res;
    enum MHD_Result queued;
    (void)url, (void)method, (void)version, (void)upload;
    if (*state == NULL) {
        *state = cls;
        return MHD_YES;
    }
    if (*upload_size != 0) {
        *upload_size = 0;
        return MHD_YES;
    }
    res = MHD_create_response_from_buffer(size, body, MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(res, "Content-Type", "text/plain");
    queued = MHD_queue_response(c, MHD_HTTP_OK, res);
    MHD_destroy_response(res);
    return queued;
}

int main(int argc, char **argv)
{
    struct sockaddr_in addr;
    struct MHD_Daemon *d;
    const union MHD_DaemonInfo *info;
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (argc != 2)
        return 2;
    size = strtoul(argv[1], NULL, 10);
    body = malloc(size + 1);
    if (body == NULL)
        return 1;
    memset(body, 'x', size);
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    d = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 0, NULL, NULL, answer, body,
                         MHD_OPTION_SOCK_ADDR, &addr, MHD_OPTION_THREAD_POOL_SIZE,
                         (unsigned int)(cores > 1 ? cores : 1), MHD_OPTION_END);
    info = d ? MHD_get_daemon_info(d, MHD_DAEMON_INFO_BIND_PORT) : NULL;
    if (info == NULL || printf("http://127.0.0.1:%u/\n", (unsigned)info->port) < 0 ||
        fflush(stdout) != 0)
        return 1;
    for (;;)
        pause();
}
