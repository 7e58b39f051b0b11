/*
 * Turns the command line into a ModelerArguments record and supplies the texts for --help and
 * --version. A request for either is looked for first and ends the parse at once. Otherwise one
 * pass from left to right takes each word as the position file or hands it to Fl::arg as a toolkit
 * option, and stops at the first word it cannot use.
 */
#include "app/modeler_arguments.h"

#include <FL/Fl.H>

#include "common/info_options.h"

bool parseModelerArguments(int argc, char** argv, ModelerArguments& out, std::string& error) {
  // Drops what an earlier parse left. After a false return, out may still hold a file taken before
  // the bad word.
  out = ModelerArguments();
  const InfoOption info = findInfoOption(argc, argv);
  if (info != InfoOption::None) {
    out.help = info == InfoOption::Help;
    out.version = info == InfoOption::Version;
    return true;
  }
  bool onlyFiles = false;
  // The header has no step because each branch moves i itself: a file takes one word, "-geometry
  // 400x400" two.
  for (int i = 1; i < argc;) {
    const std::string arg = argv[i];
    if (!onlyFiles && arg == "--") {
      onlyFiles = true;
      ++i;
      continue;
    }
    // A lone "-" counts as a file name, and after "--" so does "-a.pos".
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!out.positionFile.empty()) {
        error = "more than one position file given ('" + out.positionFile + "' and '" + arg + "')";
        return false;
      }
      if (arg.empty()) {
        error = "empty position file name";
        return false;
      }
      out.positionFile = arg;
      ++i;
      continue;
    }
    // Fl::arg advances i past what it took; 0 when it knows no such option
    // or its value is missing.
    if (Fl::arg(argc, argv, i) == 0) {
      error = "unknown option '" + arg + "', or its value is missing (see --help)";
      return false;
    }
  }
  return true;
}

std::string modelerUsage() {
  return std::string(
             "usage: quorin-modeler [OPTION]... [FILE.pos]\n"
             "Shows and poses one articulated cartoon character; FILE.pos, a position\n"
             "file, opens once the first frame is on screen.\n"
             "\n"
             "  -h, --help     show this help and exit\n"
             "  --version      show the version and exit\n"
             "\n"
             "The toolkit's own options (-geometry applies to the main window):\n") +
         Fl::help +
         "\n\n"
         "The README describes the windows, menus, mouse and files.\n";
}

const char* modelerVersion() { return "quorin-modeler " QUORIN_VERSION "\n"; }
