#pragma once

#include <string>
#include <vector>

#include "common/write_result.h"

// A web page that shows a glTF binary file with three.js: one self-contained
// HTML file holding three.js's modules and the .glb, which fetches nothing
// when it opens, so it works from a file and offline. The viewer starts at
// the file's camera with its lights, orbits, pans and zooms (three.js's
// OrbitControls), and plays the file's first animation, when it has one,
// with a play/pause button and a time slider. The page's address may end
// in #t=SECONDS (that instant, paused; without it the animation plays) and
// &ui=0 (no controls shown), also when changed while the page is open.

// The folder of the three.js package the pages are made from: the installed
// copy beside the program (../share/quorin-modeler/three from the
// executable), else the one the build found; empty when neither holds it.
std::string threeDirectory();

// Writes the page of glb (a whole .glb file) to path through the safe save.
WriteResult saveWebPage(const std::string& path, const std::vector<unsigned char>& glb);
