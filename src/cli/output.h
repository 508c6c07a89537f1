#pragma once

#include <string_view>

namespace bestcircle::cli {

// Makes sure descriptors 0, 1 and 2 are open, so that no file opened later
// takes the place of a closed one: a closed one is opened on /dev/null the
// other way round, so that using it fails (EBADF) as it would have.
void KeepStandardDescriptors();

// Writes all of text to fd, going on after short writes and signals. Returns
// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text);

// "bestcircle: " and message as one line on standard error, if it can be
// written.
void Complain(std::string_view message);

}  // namespace bestcircle::cli
