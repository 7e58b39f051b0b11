#pragma once

// Waiting in a test that runs the toolkit in its own process.

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <chrono>

namespace fl_test {

// Runs the toolkit's event loop until done() holds. When it does not within
// the timeout (a window the X server never mapped, a frame never drawn) the
// test fails naming what did not happen, instead of hanging until CTest
// kills it.
template <typename Done>
bool waitUntil(Done done, const char* what, double seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << what << ": not within " << seconds << " s";
      return false;
    }
    Fl::wait(0.05);
  }
  return true;
}

}  // namespace fl_test
