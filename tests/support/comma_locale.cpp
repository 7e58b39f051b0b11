/*
 * Switches the whole process to a comma-decimal locale and back. An installed locale is tried
 * first, then one built in a scratch folder that LOCPATH points to.
 */
#include "tests/support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace {
const char kName[] = "de_DE.UTF-8";
}

CommaDecimalLocale::CommaDecimalLocale() {
  if (!std::setlocale(LC_ALL, kName)) {
    built_ = std::make_unique<scratch::Dir>("quorin-locales");
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + built_->file(kName) + "' >/dev/null 2>&1";
    // Its status does not matter: the locale loads afterwards or it does not.
    (void)std::system(command.c_str());
    setenv("LOCPATH", built_->path().c_str(), 1);
    if (!std::setlocale(LC_ALL, kName)) {
      unsetenv("LOCPATH");
      return;
    }
  }
  // The C++ locale can throw even after setlocale succeeded, so the handler undoes the C side and
  // leaves active_ false, which makes the destructor do nothing.
  try {
    previous_ = std::locale::global(std::locale(kName));
  } catch (const std::exception&) {
    std::setlocale(LC_ALL, "C");
    if (built_) unsetenv("LOCPATH");
    return;
  }
  active_ = true;
}

CommaDecimalLocale::~CommaDecimalLocale() {
  if (!active_) return;
  std::locale::global(previous_);
  std::setlocale(LC_ALL, "C");
  if (built_) unsetenv("LOCPATH");
}
