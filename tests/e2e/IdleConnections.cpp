// Opens N connections to a Unix socket and holds them without a word, as a stuck or hostile
// client would, until it is ended. Prints "holding N" once all are open.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s socket-path count\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[2]);
    // Our own limit, raised as far as the hard limit lets us.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof(address.sun_path) - 1);
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            std::fprintf(stderr, "socket %d: %s\n", i, std::strerror(errno));
            return 1;
        }
        // Non-blocking: a full backlog is waited out, not blocked on.
        int tries = 0;
        while (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            if (errno != EAGAIN || ++tries > 2000) {
                std::fprintf(stderr, "connect %d: %s\n", i, std::strerror(errno));
                return 1;
            }
            usleep(1000);
        }
        held.push_back(fd);
    }
    std::printf("holding %zu\n", held.size());
    std::fflush(stdout);
    pause();
    return 0;
}
