#pragma once

// Watches a program's requests for I/O ports, in a child that is to execute it: a seccomp filter
// that the child installs just before it executes the program hands each ioperm and iopl call to
// the test, which looks at the process in /proc while the call waits and then answers it with
// ENOSYS, as a kernel without I/O port permissions does. Further system calls can be refused
// with EPERM, so that the program meets a system that fails it.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <seccomp.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/Caller.h"

// One request as the test saw it while it waited.
struct TPortRequestSeen {
    // "ioperm" or "iopl".
    std::string Call;
    // The real user id of /proc/PID/status's Uid line.
    std::string User;
    // The owner of /proc/PID/mem: root for a non-dumpable process, the user for any other.
    uid_t MemoryOwner = 0;
};

class TPortRequestWatch {
public:
    // Why this kernel cannot hand system calls to the test, or nothing where it can.
    static std::string WhyUnavailable()
    {
        // Level 5 is the first with user notifications.
        if (seccomp_api_get() < 5)
            return "this kernel or libseccomp cannot hand system calls to a watching process (seccomp user "
                   "notifications)";
        return {};
    }

    // `refused`: system calls that answer EPERM in the program, by their numbers (SCMP_SYS).
    explicit TPortRequestWatch(std::vector<int> refused = {}) : Refused(std::move(refused))
    {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, Sockets) != 0)
            throw std::system_error(errno, std::generic_category(), "socketpair");
        Server = std::thread([this] { Serve(); });
    }

    TPortRequestWatch(const TPortRequestWatch&) = delete;
    TPortRequestWatch& operator=(const TPortRequestWatch&) = delete;

    ~TPortRequestWatch()
    {
        Finish();
        close(Sockets[0]);
        close(Sockets[1]);
    }

    // In the child, as the last step before it executes the program: installs the filter and
    // hands its descriptor to the test. Ends the child with 124 where it cannot.
    void InstallInChild() const
    {
        const auto check = [](bool done, const char* step) {
            if (!done) {
                std::fprintf(stderr, "cannot watch the program: %s\n", step);
                _exit(124);
            }
        };
        const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
        check(filter != nullptr, "seccomp_init");
        for (const int call : {SCMP_SYS(ioperm), SCMP_SYS(iopl)})
            check(seccomp_rule_add(filter, SCMP_ACT_NOTIFY, call, 0) == 0, "seccomp_rule_add");
        for (const int call : Refused)
            check(seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0) == 0, "seccomp_rule_add");
        check(seccomp_load(filter) == 0, "seccomp_load");
        const int listener = seccomp_notify_fd(filter);
        check(listener >= 0, "seccomp_notify_fd");

        TDescriptorMessage message;
        cmsghdr* header = CMSG_FIRSTHDR(&message.Header);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &listener, sizeof(int));
        check(sendmsg(Sockets[1], &message.Header, 0) == 1, "sendmsg");
        close(listener);
    }

    // Once the child has ended: every request that the program made, in its order.
    std::vector<TPortRequestSeen> Requests()
    {
        Finish();
        const std::lock_guard lock(Guard);
        return Seen;
    }

private:
    // A message of one byte with room beside it for one descriptor (SCM_RIGHTS): the child hands
    // the filter's descriptor to the test in one.
    struct TDescriptorMessage {
        char Byte = 0;
        iovec Data{&Byte, 1};
        alignas(cmsghdr) char Control[CMSG_SPACE(sizeof(int))] = {};
        msghdr Header{};

        TDescriptorMessage()
        {
            Header.msg_iov = &Data;
            Header.msg_iovlen = 1;
            Header.msg_control = Control;
            Header.msg_controllen = sizeof Control;
        }
        TDescriptorMessage(const TDescriptorMessage&) = delete;
        TDescriptorMessage& operator=(const TDescriptorMessage&) = delete;
    };

    void Finish()
    {
        Stop = true;
        if (Server.joinable())
            Server.join();
    }

    // Receives the filter's descriptor, then answers each request until the test is done with
    // the child or no process uses the filter any more.
    void Serve()
    {
        const int listener = ReceiveListener();
        if (listener < 0)
            return;
        seccomp_notif* request = nullptr;
        seccomp_notif_resp* response = nullptr;
        if (seccomp_notify_alloc(&request, &response) != 0) {
            close(listener);
            return;
        }
        while (!Stop) {
            pollfd ready{listener, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            if ((ready.revents & POLLIN) == 0)
                break;
            std::memset(request, 0, sizeof *request);
            if (seccomp_notify_receive(listener, request) != 0)
                continue;
            Look(request->pid, request->data.nr);
            std::memset(response, 0, sizeof *response);
            response->id = request->id;
            response->error = -ENOSYS;
            seccomp_notify_respond(listener, response);
        }
        seccomp_notify_free(request, response);
        close(listener);
    }

    int ReceiveListener()
    {
        while (!Stop) {
            pollfd ready{Sockets[0], POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            TDescriptorMessage message;
            if (recvmsg(Sockets[0], &message.Header, MSG_CMSG_CLOEXEC) != 1)
                return -1;
            const cmsghdr* header = CMSG_FIRSTHDR(&message.Header);
            if (header == nullptr || header->cmsg_type != SCM_RIGHTS)
                return -1;
            int listener = -1;
            std::memcpy(&listener, CMSG_DATA(header), sizeof(int));
            return listener;
        }
        return -1;
    }

    void Look(pid_t process, int call)
    {
        const std::string entry = "/proc/" + std::to_string(process);
        TPortRequestSeen seen;
        char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, call);
        seen.Call = name != nullptr ? name : std::to_string(call);
        std::free(name);
        const std::string user = StatusField(entry, "Uid");
        seen.User = user.substr(0, user.find_first_of(" \t"));
        struct stat memory {};
        seen.MemoryOwner = stat((entry + "/mem").c_str(), &memory) == 0 ? memory.st_uid : static_cast<uid_t>(-1);
        const std::lock_guard lock(Guard);
        Seen.push_back(seen);
    }

    const std::vector<int> Refused;
    int Sockets[2] = {-1, -1};
    std::atomic<bool> Stop = false;
    std::mutex Guard;
    std::vector<TPortRequestSeen> Seen;
    std::thread Server;
};
