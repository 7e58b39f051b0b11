# Reads one exported .glb into Blender through its own glTF importer and
# reports, as JSON, what a user of Blender meets: the armature and its bones,
# each mesh's armature and vertex groups, the actions, the colours of a few
# pieces in Workbench pictures (flat lighting, Standard view transform)
# taken through the file's own camera, and what turning the "left elbow"
# bone moves.
#
# blender -b --factory-startup --python blender_report.py -- FILE.glb OUT.json [pictures]
#   [also MORE.glb ...]
#
# Each file after "also" is read on its own afterwards, into an empty scene,
# for its objects alone (report['also'][path]): one Blender start serves
# several files.
import json
import sys

import bpy
from bpy_extras.object_utils import world_to_camera_view
from mathutils import Quaternion

arguments = sys.argv[sys.argv.index('--') + 1:]
glb, out = arguments[:2]
extra = arguments[arguments.index('also') + 1:] if 'also' in arguments else []
pictures = 'pictures' in arguments[2:len(arguments) - len(extra)]
bpy.ops.wm.read_factory_settings(use_empty=True)
# The default shading step fails with Debian's numpy.
bpy.ops.import_scene.gltf(filepath=glb, import_shading='SMOOTH')
scene = bpy.context.scene
meshes = [o for o in scene.objects if o.type == 'MESH']
armatures = [o for o in scene.objects if o.type == 'ARMATURE']
cameras = [o for o in scene.objects if o.type == 'CAMERA']


def world_vertices(obj):
    evaluated = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
    mesh = evaluated.to_mesh()
    points = [evaluated.matrix_world @ v.co for v in mesh.vertices]
    evaluated.to_mesh_clear()
    return points


report = {
    'armatures': [a.name for a in armatures],
    'bones': {b.name: (b.parent.name if b.parent else None)
              for a in armatures for b in a.data.bones},
    'meshes': {},
    'actions': [{'name': a.name, 'paths': sorted({f.data_path for f in a.fcurves})}
                for a in bpy.data.actions],
    'lights': {o.name: o.data.energy for o in scene.objects if o.type == 'LIGHT'},
    'samples': {},
    'moved': {},
}
for obj in meshes:
    armature = [m.object.name for m in obj.modifiers if m.type == 'ARMATURE' and m.object]
    used = {g.group for v in obj.data.vertices for g in v.groups if g.weight > 0}
    report['meshes'][obj.name] = {
        'armature': armature[0] if armature else None,
        'groups': sorted(obj.vertex_groups[i].name for i in used),
    }


def sample_point(obj, points, eye):
    """The piece's vertex nearest the camera; for the head, on a cheek (below
    an eye, beside the nose, above the moustache)."""
    if obj.name == 'head':
        centre = sum(points, points[0] * 0) / len(points)
        radius = max((p - centre).length for p in points)
        cheek = [p for p in points if abs(p.x - centre.x - 0.75 * radius) < 0.08 * radius and
                 abs(p.z - centre.z + 0.25 * radius) < 0.08 * radius]
        points = cheek or points
    return min(points, key=lambda p: (p - eye).length)


# Pictures through the file's camera: each piece's colour at one of its
# vertices, as a display value 0-255.
if cameras and pictures:
    scene.camera = cameras[0]
    scene.render.engine = 'BLENDER_WORKBENCH'
    scene.display.shading.light = 'FLAT'
    scene.view_settings.view_transform = 'Standard'
    scene.render.resolution_x, scene.render.resolution_y = 340, 296
    scene.render.resolution_percentage = 100
    eye = scene.camera.matrix_world.translation
    for colour_type in ('MATERIAL', 'VERTEX'):
        scene.display.shading.color_type = colour_type
        scene.render.filepath = out + '.' + colour_type.lower() + '.png'
        bpy.ops.render.render(write_still=True)
        image = bpy.data.images.load(scene.render.filepath)
        width, height = image.size
        pixels = image.pixels[:]
        samples = {}
        for obj in meshes:
            points = world_vertices(obj)
            if not points:
                continue
            x, y, depth = world_to_camera_view(scene, scene.camera, sample_point(obj, points, eye))
            px, py = int(x * width), int(y * height)
            if depth > 0 and 0 <= px < width and 0 <= py < height:
                i = 4 * (py * width + px)
                samples[obj.name] = [round(255 * c) for c in pixels[i:i + 3]]
        report['samples'][colour_type] = samples

# A turn of the left elbow: what moves.
if armatures and 'left elbow' in armatures[0].pose.bones:
    before = {o.name: world_vertices(o) for o in meshes}
    bone = armatures[0].pose.bones['left elbow']
    bone.rotation_mode = 'QUATERNION'
    bone.rotation_quaternion = Quaternion((1, 0, 0), 0.7) @ bone.rotation_quaternion
    bpy.context.view_layer.update()
    for obj in meshes:
        after = world_vertices(obj)
        report['moved'][obj.name] = max(
            ((a - b).length for a, b in zip(after, before[obj.name])), default=0)

report['also'] = {}
for path in extra:
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path, import_shading='SMOOTH')
    objects = bpy.context.scene.objects
    heights = [p.z for o in objects if o.type == 'MESH' for p in world_vertices(o)]
    report['also'][path] = {
        'types': sorted(o.type for o in objects),
        'bones': sorted(b.name for o in objects if o.type == 'ARMATURE' for b in o.data.bones),
        'meshes': sorted(o.name for o in objects if o.type == 'MESH'),
        'low': min(heights, default=0),
        'high': max(heights, default=0),
    }

with open(out, 'w') as f:
    json.dump(report, f, indent=1)
