/*
 * Serves canned replies over a real loopback socket. The constructor binds and listens before it
 * starts the thread, so a client can connect as soon as the object exists. That thread takes one
 * connection at a time, reads the request up to its blank line, counts the path and sends the
 * matching reply. It shares the counts with the test's thread under a mutex and the stop flag as
 * an atomic; the routes stay unchanged while it runs. Destruction joins the thread before it
 * closes the held sockets and the listener.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rh::test {

/// A tiny HTTP server on 127.0.0.1 (a free port) for the web fetch tests, answering on a thread of its own. Each
/// path has a fixed reply; unknown paths get 404.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        /// Sends no length and the body in chunks, so only the receiving side can stop an oversized one.
        bool chunked = false;
        /// Accepts the connection and never answers.
        bool silent = false;
        /// A redirect to this address (status 302).
        std::string location;

        // The values follow the field order: status, body, chunked, silent, location. A field
        // added in between shifts them.
        static Reply Text(std::string body) { return Reply{200, std::move(body), false, false, {}}; }
        static Reply Chunked(std::string body) { return Reply{200, std::move(body), true, false, {}}; }
        static Reply Status(int status) { return Reply{status, "error", false, false, {}}; }
        static Reply Silent() { return Reply{200, {}, false, true, {}}; }
        static Reply Redirect(std::string location) { return Reply{302, {}, false, false, std::move(location)}; }
    };

    explicit LocalHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname reads back which one it was.
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 16);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The serving thread uses held_ and listener_ without a lock, so both are left alone until
        // it has joined; when idle it sees the flag within about 20 ms.
        stop_ = true;
        thread_.join();
        for (int held : held_) {
            close(held);
        }
        close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(std::string_view path) const { return Base() + std::string(path); }
    /// How often `path` was asked for.
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The timeout lets the loop look at stop_ again even when nobody connects.
            if (poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = accept(listener_, nullptr, nullptr);
            if (client >= 0) {
                Answer(client);
            }
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[2048];
        // The headers may arrive in several pieces; a client that stays quiet for a second, or
        // closes, ends the read with what came so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 1000) <= 0) {
                break;
            }
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // From "GET /a?x=1 HTTP/1.1" this takes "/a?x=1": the query is part of the route key.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            // Counted before anything is sent, so a client that has its reply already shows up in
            // Requests.
            std::lock_guard lock(mutex_);
            ++counts_[path];
        }
        const auto found = routes_.find(path);
        const Reply reply = found != routes_.end() ? found->second : Reply::Status(404);
        if (reply.silent) {
            // Closing here would end the client's wait, so the socket is kept open until the
            // destructor.
            held_.push_back(client);
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.location.empty() ? reply.status : 302) + " X\r\n";
        if (!reply.location.empty()) {
            head += "Location: " + reply.location + "\r\n";
        }
        head += reply.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                              : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        bool sent = Send(client, head);
        if (reply.chunked) {
            constexpr std::size_t kChunk = 16 * 1024;
            // A body of 40000 bytes goes out as 16384, 16384 and 7232, announced in hex as 4000,
            // 4000 and 1c40.
            for (std::size_t at = 0; sent && at < reply.body.size(); at += kChunk) {
                const std::string part = reply.body.substr(at, kChunk);
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
                sent = Send(client, size) && Send(client, part) && Send(client, "\r\n");
            }
            // The zero-size chunk marks the end of the body; an empty body consists of it alone.
            sent = sent && Send(client, "0\r\n\r\n");
        } else if (sent) {
            Send(client, reply.body);
        }
        close(client);
    }

    static bool Send(int client, std::string_view bytes) {
        while (!bytes.empty()) {
            // A client that gave up closes early; that must not kill the test with SIGPIPE.
            const ssize_t sent = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            // send may take only part of the bytes; the rest goes round again.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    std::map<std::string, Reply> routes_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::thread thread_;
};

} // namespace rh::test
