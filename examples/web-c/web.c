/* Serves the files of ../web/site from inside the binary, on 127.0.0.1 at
   the port given until killed; port 0 takes a free one. Prints the
   address once it listens. */
#include "embedsrc/microhttpd.h"
#include "embedsrc/ui_site.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const struct embedsrc_bundle bundle = EMBEDSRC_BUNDLE(ui_site);
static const struct embedsrc_mhd_site site = {&bundle, {{NULL, 0}, 0}};

int main(int argc, char **argv)
{
    char *end = NULL;
    long port = argc == 2 ? strtol(argv[1], &end, 10) : -1;
    struct sockaddr_in addr;
    struct MHD_Daemon *d;
    const union MHD_DaemonInfo *info;
    long cores = sysconf(_SC_NPROCESSORS_ONLN);

    if (argc != 2 || end == argv[1] || *end != '\0' || port < 0 || port > 65535) {
        fprintf(stderr, "usage: web-c PORT\n");
        return 2;
    }
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    /* A thread a core, each with its own epoll: an idle kept-alive
       connection holds no thread. */
    d = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, (uint16_t)port, NULL, NULL,
                         embedsrc_mhd_handler, (void *)&site, MHD_OPTION_SOCK_ADDR, &addr,
                         MHD_OPTION_THREAD_POOL_SIZE, (unsigned int)(cores > 1 ? cores : 1),
                         MHD_OPTION_END);
    info = d ? MHD_get_daemon_info(d, MHD_DAEMON_INFO_BIND_PORT) : NULL;
    if (info == NULL) {
        fprintf(stderr, "web-c: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    printf("http://127.0.0.1:%u/\n", (unsigned)info->port);
    if (fflush(stdout) != 0)
        return 1;
    for (;;)
        pause();
}
