/*
 * A background thread plays the server's side of one exchange while the test acts as the client.
 * The constructor binds and listens before it starts that thread, so url() is usable as soon as
 * the object exists. The destructor raises done_ and shuts the listening socket, which ends both a
 * wait in accept and the hold on a silent connection, and only then joins.
 */
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// One connection on a port of 127.0.0.1: reads the request, then answers with `reply` (nothing at all
// when empty: it holds the connection open until the test ends).
class OneShotServer {
  public:
    explicit OneShotServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero here, so the kernel picks a free one and getsockname reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~OneShotServer() {
        done_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    void serve() {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buffer[4096];
        (void)::recv(c, buffer, sizeof buffer, 0);
        for (std::size_t sent = 0; !reply_.empty() && sent < reply_.size() && !done_;) {
            // MSG_NOSIGNAL makes a client that hung up an error return instead of a SIGPIPE.
            const ssize_t n = ::send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        while (reply_.empty() && !done_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(c);
    }
    std::string reply_;
    int fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
