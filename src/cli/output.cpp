#include "output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
  std::string line = "bestcircle: ";
  line.append(message);
  line.push_back('\n');
  // Nothing is left to tell a failure here to.
  WriteAll(STDERR_FILENO, line);
}

}  // namespace bestcircle::cli
