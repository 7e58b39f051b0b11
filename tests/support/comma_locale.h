#pragma once

// A comma-decimal locale for tests of text that must keep its decimal point.

#include <gtest/gtest.h>

#include <locale>
#include <memory>

#include "tests/support/scratch.h"

// While it lives, de_DE.UTF-8 is in force for both the C library and the C++
// streams: the system's own if installed, else one built with localedef into
// a scratch directory. When neither works nothing changes and available() is
// false.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale();
  ~CommaDecimalLocale();
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  bool available() const { return active_; }

 private:
  std::unique_ptr<scratch::Dir> built_;
  std::locale previous_;
  bool active_ = false;
};

// A fixture that runs its tests under the comma-decimal locale, or skips them.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_ = std::make_unique<CommaDecimalLocale>();
    if (!locale_->available()) GTEST_SKIP() << "no comma-decimal locale available";
  }
  void TearDown() override { locale_.reset(); }

 private:
  std::unique_ptr<CommaDecimalLocale> locale_;
};
