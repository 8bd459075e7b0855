#pragma once

#include <sys/types.h>

namespace render_test {

/// An X server of our own for the length of a test, so that window tests run anywhere Xvfb
/// is installed and never touch the user's display.
class XvfbDisplay {
  public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

}  // namespace render_test
