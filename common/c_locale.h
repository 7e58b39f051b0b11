#pragma once

#include <locale.h>

// Files this program writes and reads use '.' as the decimal point whatever
// LC_NUMERIC the user runs with. uselocale() switches only the calling
// thread, so nothing else in the process sees the change.

// The "C" locale object, created on first use and kept for the whole run.
locale_t cLocale();

// While alive, the calling thread's printf and scanf families (and strtod)
// work in the "C" locale; the destructor restores the previous one. Scopes
// nest. C++ streams are not affected: imbue std::locale::classic() on them.
class ScopedCLocale {
 public:
  ScopedCLocale();
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_;
};
