// The built tool run in a fresh folder, and what its runs must look like.
#pragma once

#include "util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

inline const std::string tool = EMBEDSRC_BIN;

// Stands in for the parent's standard output: a regular file of the test's.
inline std::function<void()> stdout_to(const std::filesystem::path &p, int flags = O_TRUNC)
{
    std::string path = p;
    return [path, flags] {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | flags, 0644);
        dup2(fd, 1);
        close(fd);
    };
}

class cli : public testing::Test {
protected:
    tmpdir dir;

    proc embed(std::vector<std::string> args, std::optional<std::string> in = std::nullopt,
               std::function<void()> setup = nullptr)
    {
        args.insert(args.begin(), tool);
        return run({args, "", dir.path, in, setup});
    }

    // The same run, left going for the test to act on.
    child launch(std::vector<std::string> args, std::function<void()> setup = nullptr)
    {
        args.insert(args.begin(), tool);
        return start({args, "", dir.path, std::nullopt, setup});
    }

    // What a failed run must look like: one message, status 255, quiet stderr.
    static void expect_failure(const proc &p, const std::string &msg)
    {
        EXPECT_EQ(p.status, 255);
        EXPECT_EQ(p.out, msg + "\n");
        EXPECT_EQ(p.err, "");
    }

    // What a successful run must look like, and the file it wrote.
    void expect_success(const proc &p, const std::string &in, const std::string &out)
    {
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(decode(slurp(dir / out), "x"), in);
    }
};
