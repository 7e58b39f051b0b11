// quorin-render's web pages opened in headless Chromium (software GL): the
// figure through the program's camera, in silhouette, and its animation
// playing and at given instants.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/render_support.h"

namespace {

using render_test::loadPng;
using render_test::readFile;

constexpr int kWidth = 320, kHeight = 240;

// The figure's silhouette: every pixel but the dark ones reached from the
// picture's border (the background is black), so that a dark part inside
// the figure, shaded a little differently by another renderer, still counts.
std::vector<bool> silhouette(const e2e::Image& image) {
  std::vector<bool> outside(static_cast<std::size_t>(image.width) * image.height, false);
  std::vector<std::pair<int, int>> todo;
  const auto dark = [&](int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return p[0] <= 24 && p[1] <= 24 && p[2] <= 24;
  };
  const auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
    if (outside[i] || !dark(x, y)) return;
    outside[i] = true;
    todo.emplace_back(x, y);
  };
  for (int x = 0; x < image.width; ++x) reach(x, 0), reach(x, image.height - 1);
  for (int y = 0; y < image.height; ++y) reach(0, y), reach(image.width - 1, y);
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    reach(x + 1, y), reach(x - 1, y), reach(x, y + 1), reach(x, y - 1);
  }
  outside.flip();
  return outside;
}

// Intersection over union of the two pictures' silhouettes, over rows 0 to
// rows.
double silhouetteOverlap(const e2e::Image& a, const e2e::Image& b, int rows = kHeight) {
  if (a.width != kWidth || b.width != kWidth || a.height != kHeight || b.height != kHeight)
    return -1;
  const std::vector<bool> inA = silhouette(a), inB = silhouette(b);
  int both = 0, either = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(rows) * kWidth; ++i) {
    both += inA[i] && inB[i];
    either += inA[i] || inB[i];
  }
  return either == 0 ? 0 : static_cast<double>(both) / either;
}

// The page's markup without its scripts' text: where a fetch would be asked.
std::string markupOf(const std::string& page) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = page.find("<script", at);
    out += page.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) return out;
    const std::size_t body = page.find('>', open);
    out += page.substr(open, body + 1 - open);
    at = page.find("</script>", body);
    if (at == std::string::npos) return out;
  }
}

TEST(WebPage, ShowsTheFigureThroughTheProgramsCameraAndPlaysItsAnimation) {
  scratch::Dir scratchDir("quorin-page-test");
  const std::string& dir = scratchDir.path();
  // One second from the start-up pose to the arms raised and a knee bent.
  std::string keys = "QUORIN-ANIMATION 1\n";
  for (const char* at : {"0.000", "1.000"}) {
    keys += std::string("key ") + at + " linear\n";
    const double startup[17] = {0, 0, 0, 3, 0.5, 0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 17; ++i) {
      double v = startup[i];
      if (at[0] == '1' && (i == 5 || i == 9)) v = 100;
      if (at[0] == '1' && i == 11) v = 60;
      keys += std::to_string(i) + " " + std::to_string(v) + "\n";
    }
  }
  const std::string anim = dir + "/lift.anim";
  scratch::writeFile(anim, keys);
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  const std::vector<std::vector<std::string>> renders = {
      {"-o", dir + "/still.html"},
      {"-o", dir + "/still.glb"},
      {"--size", size, "-o", dir + "/still.png"},
      {anim, "-o", dir + "/lift.html"},
      {anim, "--time", "0.25", "--size", size, "-o", dir + "/t25.png"},
      {anim, "--time", "0.75", "--size", size, "-o", dir + "/t75.png"},
  };
  std::string command;
  for (const auto& args : renders) {
    command += "'" + render_test::renderPath() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " & ";
  }
  ASSERT_EQ(e2e::run(command + "wait"), 0);

  // Everything is inside the page: its markup names nothing to fetch.
  const std::string page = readFile(dir + "/still.html");
  const std::string markup = markupOf(page);
  for (const char* fetch : {"src=", "href=", "<link", "url(", "<iframe"})
    EXPECT_EQ(markup.find(fetch), std::string::npos) << fetch;
  std::printf("page %zu bytes beside its .glb's %zu\n", page.size(),
              readFile(dir + "/still.glb").size());

  // Chromium on every page at once.
  const std::string shots = "node '" + std::string(QUORIN_PAGE_FRAMES) + "' ";
  const auto open = [&](const std::string& page, const char* hash, const char* out,
                        const char* steps = "") {
    return shots + "'file://" + dir + "/" + page + hash + "' " + std::to_string(kWidth) + " " +
           std::to_string(kHeight) + " '" + dir + "/" + out + "' " + steps + " & ";
  };
  // The animated page: 0.25 s, 0.75 s, then playing (the bar shown) for a
  // while.
  ASSERT_EQ(e2e::run(open("still.html", "#ui=0", "still-page") +
                     open("lift.html", "#t=0.25&ui=0", "lift", "'#t=0.75&ui=0' '#' 300") +
                     "wait"),
            0);
  const double still = silhouetteOverlap(loadPng(dir + "/still-page-0.png"), loadPng(dir + "/still.png"));
  const e2e::Image t25 = loadPng(dir + "/t25.png"), t75 = loadPng(dir + "/t75.png");
  const double at25 = silhouetteOverlap(loadPng(dir + "/lift-0.png"), t25);
  const double at75 = silhouetteOverlap(loadPng(dir + "/lift-1.png"), t75);
  const double apart = silhouetteOverlap(t25, t75);
  std::printf("silhouettes overlap %.3f (still), %.3f (0.25 s), %.3f (0.75 s); the two "
              "instants %.3f\n",
              still, at25, at75, apart);
  EXPECT_GE(still, 0.97);
  EXPECT_GE(at25, 0.97);
  EXPECT_GE(at75, 0.97);
  EXPECT_LT(apart, 0.95);
  // Playing, the frames move; the controls' bar along the bottom is left out.
  const e2e::Image first = loadPng(dir + "/lift-2.png"), later = loadPng(dir + "/lift-3.png");
  EXPECT_LT(silhouetteOverlap(first, later, kHeight - 40), 0.99);
  if (::testing::Test::HasFailure()) scratchDir.keep();
}

}  // namespace
