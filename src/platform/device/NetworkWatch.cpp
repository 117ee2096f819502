/*
 * Subscribes to the kernel's IPv4 and IPv6 address notices and turns them into callbacks. The
 * two-argument constructor opens the socket and delegates to the other, which registers pump();
 * that drains the socket and lets isNetworkChange() judge each batch. With a negative descriptor
 * no pump is registered and the destructor has nothing to undo.
 */
#include "platform/device/NetworkWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace platform::device {

namespace {

int openRoutingSocket() {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return -1;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

NetworkWatch::NetworkWatch(core::Runtime& runtime, std::function<void()> onChange)
    : NetworkWatch(runtime, std::move(onChange), openRoutingSocket()) {
  if (fd_ < 0) core::log::warn(std::string("network watch: no routing notices here: ") + std::strerror(errno));
}

NetworkWatch::NetworkWatch(core::Runtime& runtime, std::function<void()> onChange, int fd)
    : runtime_(runtime), onChange_(std::move(onChange)), fd_(fd) {
  if (fd_ >= 0) pumpId_ = runtime_.addPump([this] { pump(); });
}

NetworkWatch::~NetworkWatch() {
  if (fd_ < 0) return;
  // The pump captures `this` and reads fd_, so it is removed before the descriptor closes.
  runtime_.removePump(pumpId_);
  close(fd_);
}

bool NetworkWatch::isNetworkChange(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (size - at >= sizeof(nlmsghdr)) {
    nlmsghdr h;
    std::memcpy(&h, data + at, sizeof h);
    // A length below the header size could stall the walk, and one beyond the remaining bytes
    // would lead outside the buffer.
    if (h.nlmsg_len < sizeof(nlmsghdr) || h.nlmsg_len > size - at) return false;
    if (h.nlmsg_type == RTM_NEWADDR || h.nlmsg_type == RTM_DELADDR) return true;
    at += NLMSG_ALIGN(h.nlmsg_len);
    // Lengths are rounded up to 4, so 18 advances by 20 and may pass the end; the unsigned `size -
    // at` would then wrap to a huge value.
    if (at > size) return false;
  }
  return false;
}

void NetworkWatch::pump() {
  bool changed = false;
  alignas(nlmsghdr) std::uint8_t buf[8192];
  for (;;) {
    const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      // Once a change is found, later batches are still received but no longer parsed.
      changed = changed || isNetworkChange(buf, static_cast<std::size_t>(n));
      continue;
    }
    // ENOBUFS: notices were lost while we were busy; something surely changed.
    if (n < 0 && errno == ENOBUFS) {
      changed = true;
      continue;
    }
    break;
  }
  if (changed && onChange_) onChange_();
}

}  // namespace platform::device
