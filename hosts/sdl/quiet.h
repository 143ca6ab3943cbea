// While one of these lives, whatever the libraries under the window write to standard error
// goes nowhere: their warnings must never land on the terminal the program was started from.
// The program's own messages, written between host calls, still get through.
#pragma once

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    bool swapped_ = false; // standard error points at /dev/null until the end
};

// The real standard error, for a message that must get through while a guard lives.
int quiet_real_stderr();
