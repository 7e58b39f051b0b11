/*
 * Builds one self-contained HTML page that shows a binary glTF figure with three.js. saveWebPage
 * finds the three.js package, embeds each module's text, the base64 figure and the viewer as inert
 * script elements, and adds a list of which module imports which. In the browser the start script
 * turns those texts into blob URLs in list order, rewriting imports as it goes, and then imports
 * the viewer, which decodes and parses the figure. The page is put together in memory and written
 * in a single safe save at the end.
 */
#include "files/web_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/safe_save.h"

namespace {

// three.js's modules in the order they are made, each importing only ones
// before it: the script id, the file in the package, and the specifiers its
// imports name, each with the id of the module it stands for.
struct ThreeModule {
  // Serves both as the script element's id and as the key of the module's blob URL in the start
  // script.
  const char* id;
  // Relative to the directory threeDirectory() returns.
  const char* file;
  // Each specifier has to match the module's source to the letter, since the start script replaces
  // the exact text from '...' with single quotes.
  const char* imports;  // "specifier=id" pairs, blank apart
};

// The order is essential: a module's blob URL is made from its finished text, so the URLs of what
// it imports must exist by then. The first entry is also the file hasThree() looks for.
const ThreeModule kModules[] = {
    {"three-core", "build/three.core.js", ""},
    {"three", "build/three.module.js", "./three.core.js=three-core"},
    {"buffer-geometry-utils", "examples/jsm/utils/BufferGeometryUtils.js", "three=three"},
    {"skeleton-utils", "examples/jsm/utils/SkeletonUtils.js", "three=three"},
    {"gltf-loader", "examples/jsm/loaders/GLTFLoader.js",
     "three=three ../utils/BufferGeometryUtils.js=buffer-geometry-utils "
     "../utils/SkeletonUtils.js=skeleton-utils"},
    {"orbit-controls", "examples/jsm/controls/OrbitControls.js", "three=three"},
};

// Leaves the body element open; the scripts are appended inside it and kStart closes it.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorin Modeler</title>
<style>
html, body { margin: 0; height: 100%; background: #000; overflow: hidden; font: 13px sans-serif; color: #ddd; }
canvas { display: block; }
#bar { position: fixed; left: 0; right: 0; bottom: 0; display: flex; gap: 8px; align-items: center;
       padding: 4px 8px; background: rgba(48, 48, 48, 0.85); }
#bar[hidden] { display: none; }
#time { flex: 1; }
</style>
</head>
<body>
<div id="bar" hidden><button id="play" type="button">Pause</button>
<input id="time" type="range" min="0" max="1" step="0.001" value="0"><span id="clock">0.000 s</span></div>
)";

// The viewer itself, a module importing three.js and its two add-ons.
const char kViewer[] = R"(import * as THREE from 'three';
import { GLTFLoader } from 'gltf-loader';
import { OrbitControls } from 'orbit-controls';

const text = document.getElementById('figure').textContent.trim();
const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(window.devicePixelRatio);
renderer.setSize(window.innerWidth, window.innerHeight);
renderer.setClearColor(0x000000);
document.body.prepend(renderer.domElement);

new GLTFLoader().parse(bytes.buffer, '', (gltf) => {
  const scene = gltf.scene;
  scene.updateMatrixWorld(true);
  // The program's camera, moved out to the scene's root for the controls.
  const shot = gltf.cameras[0];
  const camera = new THREE.PerspectiveCamera(shot.fov, window.innerWidth / window.innerHeight,
                                             shot.near, shot.far);
  shot.getWorldPosition(camera.position);
  shot.getWorldQuaternion(camera.quaternion);
  // Its lights are the file's; the fixed-function view adds a dim ambient.
  scene.add(new THREE.AmbientLight(0xffffff, 0.6));
  // The controls turn about the point of the view's axis nearest the figure.
  const centre = new THREE.Box3().setFromObject(scene).getCenter(new THREE.Vector3());
  const axis = camera.getWorldDirection(new THREE.Vector3());
  const depth = Math.max(centre.clone().sub(camera.position).dot(axis), shot.near * 2);
  const controls = new OrbitControls(camera, renderer.domElement);
  controls.target.copy(camera.position).addScaledVector(axis, depth);
  controls.update();

  const clip = gltf.animations[0];
  const mixer = clip ? new THREE.AnimationMixer(scene) : null;
  const bar = document.getElementById('bar');
  const play = document.getElementById('play');
  const slider = document.getElementById('time');
  const clock = document.getElementById('clock');
  let playing = false;
  // #t=SECONDS holds that instant; &ui=0 hides the controls.
  const followAddress = () => {
    const hash = new URLSearchParams(location.hash.slice(1));
    playing = !hash.has('t');
    if (hash.has('t')) mixer.setTime(Number(hash.get('t')) || 0);
    bar.hidden = hash.get('ui') === '0';
    play.textContent = playing ? 'Pause' : 'Play';
  };
  if (clip) {
    mixer.clipAction(clip).play();
    slider.max = clip.duration;
    followAddress();
    window.addEventListener('hashchange', followAddress);
    play.onclick = () => {
      playing = !playing;
      play.textContent = playing ? 'Pause' : 'Play';
    };
    slider.oninput = () => {
      playing = false;
      play.textContent = 'Play';
      mixer.setTime(Number(slider.value));
    };
  }
  const timer = new THREE.Timer();
  renderer.setAnimationLoop((now) => {
    // The page's size, checked every frame: a window may report its size late.
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    const size = renderer.getSize(new THREE.Vector2());
    if (width > 0 && height > 0 && (size.x !== width || size.y !== height)) {
      camera.aspect = width / height;
      camera.updateProjectionMatrix();
      renderer.setSize(width, height);
    }
    timer.update(now);
    if (clip) {
      if (playing) mixer.update(timer.getDelta());
      const t = mixer.time % clip.duration;
      if (document.activeElement !== slider) slider.value = t;
      clock.textContent = t.toFixed(3) + ' s';
    }
    controls.update();
    renderer.render(scene, camera);
    document.body.dataset.drawn = 'yes';
  });
}, (failure) => {
  document.body.textContent = 'The figure could not be shown: ' + failure;
});
)";

// Makes each module a blob URL of its script's text, its imports pointed at
// the modules made before it, then starts the viewer.
const char kStart[] = R"(<script>
(() => {
  const urls = {};
  const modules = [%MODULES%];
  for (const [id, imports] of modules) {
    let text = document.getElementById(id).textContent;
    for (const [from, to] of imports)
      text = text.split("from '" + from + "'").join("from '" + urls[to] + "'");
    urls[id] = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
  }
  import(urls.viewer);
})();
</script>
</body>
</html>
)";

// False when the file cannot be opened or the stream goes bad; an empty file succeeds with an
// empty string.
bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

// A script's text can hold anything but the end of its element; in
// JavaScript "<\/script" means what "</script" does, in strings, patterns
// and comments alike.
std::string scriptSafe(const std::string& code) {
  std::string out;
  out.reserve(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    // A '<' in the last place is fine, because compare accepts a start equal to the size and finds
    // an empty tail there.
    if (code[i] == '<' && code.compare(i + 1, 7, "/script") == 0) {
      // Only the '<' is consumed, so "/script" is copied by the following turns and the result is
      // one character longer per match.
      out += "<\\";
      continue;
    }
    out += code[i];
  }
  return out;
}

// The type text/plain keeps the browser from running the element; the start script or the viewer
// reads its text by id. The text goes in unescaped, so it must not contain "</script": module code
// passes through scriptSafe first, and base64 has no '<'.
void appendScript(std::string& page, const char* id, const std::string& text) {
  page += "<script type=\"text/plain\" id=\"";
  page += id;
  page += "\">";
  page += text;
  page += "</script>\n";
}

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes, plus a line break for each 57 bytes and
  // a little to spare.
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 2);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned a = bytes[i];
    const unsigned b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const unsigned c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    // Three bytes make 24 bits, cut into four 6-bit digits. The single byte 77 gives digits 19 and
    // 16, T and Q, and then two padding signs: "TQ==".
    const unsigned n = a << 16 | b << 8 | c;
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    // i moves in threes, so 54 is the last group of a 57-byte line, and 57 / 3 * 4 = 76. The
    // viewer's atob skips these line breaks.
    if (i % 57 == 54) out += '\n';  // lines of 76 characters
  }
  return out;
}

// Tests only the first module's file; saveWebPage reports any other that cannot be read. An empty
// dir is refused, since it would otherwise turn into a path from the root.
bool hasThree(const std::string& dir) {
  return !dir.empty() && access((dir + "/" + kModules[0].file).c_str(), R_OK) == 0;
}

}  // namespace

// Looks beside the installed program first, then in the directory set at build time, and returns
// an empty string when neither has three.js. A program in /usr/bin leads to
// /usr/bin/../share/quorin-modeler/three.
std::string threeDirectory() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    // readlink adds no terminating zero, so the string is built from the returned length.
    std::string installed(self, static_cast<std::size_t>(length));
    installed = installed.substr(0, installed.rfind('/')) + "/../share/quorin-modeler/three";
    if (hasThree(installed)) return installed;
  }
  return hasThree(QUORIN_THREE_DIR) ? QUORIN_THREE_DIR : "";
}

// Returns before anything is written if three.js or one of its modules is missing, so such a
// failure does not touch path.
WriteResult saveWebPage(const std::string& path, const std::vector<unsigned char>& glb) {
  const std::string three = threeDirectory();
  if (three.empty()) {
    return WriteResult::failed(
        0, "three.js is not installed (scripts/setup.sh puts it in third_party/node_modules)");
  }
  std::string page = kHead;
  std::string modules;
  for (const ThreeModule& m : kModules) {
    std::string code;
    if (!readWhole(three + "/" + m.file, code)) {
      return WriteResult::failed(0, "three.js's " + std::string(m.file) + " cannot be read");
    }
    appendScript(page, m.id, scriptSafe(code));
    // Builds one entry of the start script's array. For "three" it is ['three',
    // [['./three.core.js', 'three-core']]]; a module without imports gets an empty inner list.
    modules += std::string(modules.empty() ? "" : ", ") + "['" + m.id + "', [";
    std::istringstream pairs(m.imports);
    bool first = true;
    for (std::string pair; pairs >> pair; first = false) {
      // Splits at the first '=', so a specifier in kModules cannot contain one, nor a blank, which
      // separates the pairs.
      const std::size_t equals = pair.find('=');
      modules += std::string(first ? "" : ", ") + "['" + pair.substr(0, equals) + "', '" +
                 pair.substr(equals + 1) + "']";
    }
    modules += "]]";
  }
  // The viewer comes last because its three imports need their URLs; the start script then
  // launches it as urls.viewer.
  modules += ", ['viewer', [['three', 'three'], ['gltf-loader', 'gltf-loader'], "
             "['orbit-controls', 'orbit-controls']]]";
  appendScript(page, "figure", base64(glb));
  appendScript(page, "viewer", kViewer);
  std::string start = kStart;
  // 9 is the length of the placeholder "%MODULES%".
  start.replace(start.find("%MODULES%"), 9, modules);
  page += start;

  return saveFileSafely(path, page.data(), page.size());
}
