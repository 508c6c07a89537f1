#include "output.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <string>

namespace bestcircle::cli {

void KeepStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor, which is fd; where it fails, fd
    // stays closed.
    ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote > 0) {
      text.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (wrote == 0) {
      return EIO;  // no progress, and no reason given
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

void Complain(std::string_view message) {
  // Allocates nothing, as it may tell of a failed allocation. One writev keeps
  // a short message whole beside other writers; a long one goes on in pieces.
  std::string_view parts[] = {"bestcircle: ", message, "\n"};
  std::size_t first = 0;
  while (first < std::size(parts)) {
    iovec vectors[std::size(parts)];
    int count = 0;
    for (std::size_t index = first; index < std::size(parts); ++index) {
      vectors[count++] = {const_cast<char*>(parts[index].data()), parts[index].size()};
    }
    ssize_t wrote = ::writev(STDERR_FILENO, vectors, count);
    if (wrote < 0 && errno == EINTR) continue;
    // Nothing is left to tell a failure here to.
    if (wrote <= 0) return;
    while (first < std::size(parts) && static_cast<std::size_t>(wrote) >= parts[first].size()) {
      wrote -= static_cast<ssize_t>(parts[first].size());
      ++first;
    }
    if (first < std::size(parts)) parts[first].remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace bestcircle::cli
