#!/usr/bin/env python3
"""Writes the level scenes assets/scenes/Scene0.json .. Scene20.json.

Each level is a function below that lays its track with the turtle of track.py and places its
hazards; `Level` adds what every level holds (ground, sky and light, the player's train, the
tally, pickups and spawn points, scenery). Run it after changing a level or a shared prefab:

    tools/levels/make_levels.py            # every level
    tools/levels/make_levels.py Scene3     # one
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from track import Layout, Pose  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def have_prefab(name):
    return os.path.exists(os.path.join(ASSETS, "prefabs", name + ".json"))


def prefab_has_tag(name, tag):
    with open(os.path.join(ASSETS, "prefabs", name + ".json")) as f:
        return f'"tag": "{tag}"' in f.read().replace('":"', '": "')


def box(name, position, scale, color, rotation=None, layer=None, collider=False, mesh="box"):
    o = {"name": name, "position": [round(v, 3) for v in position], "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh,
                         "material": {"shader": "Toon/Basic", "color": color}}]}
    if rotation is not None:
        o["rotation"] = rotation
    if layer:
        o["layer"] = layer
    if collider:
        o["components"].insert(0, {"type": "BoxCollider"})
    return o


THEMES = {
    "meadow": dict(sky=("#4FA3E0", "#CDEBFF"), ambient=[0.55, 0.56, 0.62], ground="#7BC950",
                   sun=("#FFF4E0", 1.0, [50, -30, 0])),
    "farm": dict(sky=("#5DADE2", "#FDEBD0"), ambient=[0.58, 0.56, 0.55], ground="#A9C25D",
                 sun=("#FFF1D6", 1.0, [45, 20, 0])),
    "valley": dict(sky=("#3D8FD1", "#D6EEFF"), ambient=[0.5, 0.55, 0.6], ground="#6DBE45",
                   sun=("#FFFFFF", 1.0, [55, -60, 0])),
    "village": dict(sky=("#6CB4EE", "#FFF3E0"), ambient=[0.6, 0.58, 0.56], ground="#8CCB5E",
                    sun=("#FFF0D0", 1.0, [48, 30, 0])),
    "dusk": dict(sky=("#3A4E8C", "#F6B38E"), ambient=[0.5, 0.45, 0.5], ground="#6E9F4A",
                 sun=("#FFC58A", 0.9, [25, -70, 0])),
    "river": dict(sky=("#4A90D9", "#D0E8FF"), ambient=[0.52, 0.56, 0.62], ground="#76B852",
                  sun=("#FFF6E5", 1.0, [52, 10, 0])),
    "hill": dict(sky=("#5B9BD5", "#E3F1FF"), ambient=[0.55, 0.55, 0.6], ground="#88B04B",
                 sun=("#FFF2DC", 1.0, [42, -40, 0])),
    "desert": dict(sky=("#4FA3E0", "#FCE8C8"), ambient=[0.62, 0.58, 0.52], ground="#D9B36C",
                   sun=("#FFE9C0", 1.1, [60, 15, 0])),
    "snow": dict(sky=("#8FB8DE", "#F4F8FC"), ambient=[0.66, 0.68, 0.72], ground="#EEF3F7",
                 sun=("#FFFFFF", 0.95, [35, -20, 0])),
    "night": dict(sky=("#0B1A3A", "#3B4A7A"), ambient=[0.32, 0.34, 0.45], ground="#3F6B3A",
                  sun=("#BFD0FF", 0.7, [60, 40, 0])),
    "canyon": dict(sky=("#5FA8E8", "#FADBB5"), ambient=[0.6, 0.54, 0.5], ground="#C97B4A",
                   sun=("#FFE3C0", 1.05, [40, 70, 0])),
    "fortress": dict(sky=("#586E8C", "#D9D4C7"), ambient=[0.5, 0.5, 0.52], ground="#7E8F5A",
                     sun=("#FFF0E0", 0.95, [45, -10, 0])),
    "party": dict(sky=("#7A5CFA", "#FFD1F0"), ambient=[0.62, 0.56, 0.66], ground="#9BDB6B",
                  sun=("#FFF4F8", 1.0, [50, 0, 0])),
}

LAYERS = ["Terrain", "Engines", "Trains", "Road", "Sensors"]
COLLISIONS = [["Road", "Engines", False], ["Road", "Trains", False], ["Sensors", "Trains", False],
              ["Sensors", "Road", False], ["Sensors", "Default", False], ["Sensors", "Terrain", False],
              ["Sensors", "Sensors", False]]


class Level:
    def __init__(self, name, theme, size=(220, 220), centre=(0, 0), seed=None, pickups=1):
        self.name = name
        self.theme = THEMES[theme]
        self.size = size
        self.centre = centre
        self.layout = Layout()
        self.objects = []
        self.scenery = []
        self.spawn_poses = []
        self.keep_clear = []  # (x, z, radius): no scenery here
        self.random = random.Random(seed if seed is not None else name)
        self.train = None
        self.pickups_at_once = pickups
        # What the spawner draws from, by name under PickupTemplates: three stars to one of each kind.
        self.pickup_mix = ["StarPickup", "StarPickup", "StarPickup", "TankerPickup", "ForceFieldPickup"]
        self.robot_targets = None  # a robot level: the paths of the posts the robot's gun aims at
        self.obstacles = []        # what the robot walks round
        self.ground = None         # a level's own "Terrain" object in place of the flat one

    # ---- what a level places ----
    def start(self, pose):
        """The player's train, its locomotive at pose and its wagons on the 20 m behind."""
        self.train = {"prefab": "player_train", "name": "TrainComplete", "position": pose.position(),
                      "rotation": pose.rotation()}
        return self.train

    def spawn_points(self, poses):
        self.spawn_poses.extend(poses)

    def player_track(self, spacing=22, margin=4):
        """Poses along the player's own track: not the enemies' lines."""
        return self.layout.along(spacing, margin, prefix="Track")

    def add(self, obj):
        self.objects.append(obj)
        return obj

    def robot(self, posts):
        """A robot level: the train turns into the walking robot, whose gun aims at these enemy
        posts (x, z) off the track."""
        self.robot_targets = []
        for i, (x, z) in enumerate(posts):
            name = f"EnemyPost{i}"
            self.obstacles.append({"name": name, "tag": "WeaponsTargetBad", "position": [x, 0, z],
                                   "components": [{"type": "BoxCollider", "center": [0, 2, 0], "size": [2, 4, 2]}],
                                   "children": [
                                       {"name": "Post", "position": [0, 1.6, 0], "scale": [1.6, 3.2, 1.6],
                                        "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                                        "material": "enemy_body", "cast_shadow": True}]},
                                       box("Band", [0, 2.6, 0], [1.7, 0.35, 1.7], "#EF233C", mesh="cylinder"),
                                       box("Knob", [0, 3.6, 0], [1.3, 1.3, 1.3], "#F1F1F1", mesh="sphere")]})
            self.robot_targets.append({"ref": f"Obstacles/{name}"})
            self.clear(x, z, 5)

    def obstacle(self, obj):
        """Scenery the robot walks round."""
        obj.setdefault("components", []).append({"type": "BoxCollider"})
        self.obstacles.append(obj)

    def clear(self, x, z, radius):
        self.keep_clear.append((x, z, radius))

    def trees(self, count, kinds=("tree",), area=None):
        cx, cz = self.centre
        w, d = area or (self.size[0] - 16, self.size[1] - 16)
        track = self.layout.along(4.0)
        placed = 0
        tries = 0
        while placed < count and tries < count * 60:
            tries += 1
            x = cx + self.random.uniform(-w / 2, w / 2)
            z = cz + self.random.uniform(-d / 2, d / 2)
            if any((p.x - x) ** 2 + (p.z - z) ** 2 < 7.5 ** 2 for p in track):
                continue
            if any((x - a) ** 2 + (z - b) ** 2 < r * r for a, b, r in self.keep_clear):
                continue
            kind = kinds[placed % len(kinds)]
            self.scenery.append({"prefab": kind, "name": f"Tree{placed}", "position": [round(x, 2), 0, round(z, 2)],
                                 "rotation": [0, round(self.random.uniform(0, 360), 1), 0]})
            placed += 1

    # ---- the scene ----
    def scene(self):
        th = self.theme
        sx, sz = self.size
        cx, cz = self.centre
        layers = list(LAYERS)
        collisions = [list(c) for c in COLLISIONS]
        if have_prefab("level_tally"):
            layers.append("ForceField")
            collisions += [["ForceField", other, False] for other in
                           ("Engines", "Trains", "Terrain", "Road", "Sensors", "ForceField")]
        if have_prefab("bullet_enemy"):
            layers.append("Bullets")
            collisions += [["Bullets", "Bullets", False], ["Bullets", "Road", False], ["Bullets", "Sensors", False]]
        settings = {"sky_top": th["sky"][0], "sky_horizon": th["sky"][1], "ambient": th["ambient"],
                    "layers": layers, "collisions": collisions}
        if self.robot_targets is not None:
            settings["navigation"] = {"agent_radius": 0.9, "agent_height": 3.5, "agent_max_climb": 0.4,
                                      "cell_size": 0.6}
        objs = [
            self.ground or
            {"name": "Terrain", "layer": "Terrain", "position": [cx, -0.5, cz], "scale": [sx, 1, sz],
             "components": [{"type": "BoxCollider"}] +
                           ([{"type": "NavMeshSource"}] if self.robot_targets is not None else []) + [
                            {"type": "MeshRenderer", "mesh": "box",
                             "material": {"shader": "Toon/Basic", "color": th["ground"]}},
                            {"type": "TerrainCollision"}]},
            {"name": "Sun", "rotation": th["sun"][2],
             "components": [{"type": "Light", "color": th["sun"][0], "intensity": round(th["sun"][1] * 0.62, 3)}]},
        ]
        objs += self.camera()
        objs.append(self.layout.objects())
        train = dict(self.train)
        if self.robot_targets is not None:
            train["set"] = {
                "Train:Driver.isTrainBot": True,
                "Train:Driver.StarterTrain": {"ref": "TrainComplete/Train/HeightAdjuster/Body"},
                "Train:Driver.SmokeParticles": {"ref": "TrainComplete/Train/BotTrain/TrainModel/Body/Chimney/Smoke"},
                "Train:Driver.TrainBot_Train": {"ref": "TrainComplete/Train/BotTrain/TrainModel/Body"},
                "Train/BotTrain:TrainBotRelease.lookAtOrtho": {"ref": "CameraRig"},
                "Train/BotTrain/TrainBott/Body/Gun:AimGun.Targets": self.robot_targets,
                "Train/BotTrain/TrainBott/Body/Gun:AimGun.TargetsGO": self.robot_targets}
        objs.append(train)
        objs += self.pickups(train)
        if not prefab_has_tag("player_train", "BulletPoolerObject"):
            # The level's pool of bullets and flashes, until the train brings its own.
            objs.append({"name": "BulletPooler", "tag": "BulletPoolerObject", "components": [{"type": "ObjectPooler"}]})
        objs += self.objects
        if self.obstacles:
            objs.append({"name": "Obstacles", "components": [{"type": "NavMeshSource", "walkable": False}],
                         "children": self.obstacles})
        if self.scenery:
            objs.append({"name": "Scenery", "children": self.scenery})
        objs.append({"name": "Fallout", "prefab": "fallout_volume", "position": [cx, -20, cz],
                     "set": {":BoxCollider.size": [600, 10, 600]}})
        return {"settings": settings, "objects": objs}

    def camera(self):
        if self.robot_targets is not None:
            return [{"prefab": "robot_camera_rig", "name": "CameraRig",
                     "set": {":LookAtOrtho.target": {"ref": "TrainComplete/Train"},
                             "MainCamera:LookAtZoom.target": {"ref": "TrainComplete/CenterMarker"}}}]
        if have_prefab("camera_rig"):
            return [{"prefab": "camera_rig", "name": "CameraRig",
                     "set": {"MainCamera:CarSmoothFollow.target": {"ref": "TrainComplete/Train"},
                             "MainCamera:CarSmoothFollow.parentBody": {"ref": "TrainComplete/Train"}}}]
        cx, cz = self.centre
        span = max(self.size)
        return [{"name": "MainCamera", "tag": "MainCamera", "position": [cx, span * 0.42, cz - span * 0.42],
                 "rotation": [45, 0, 0], "components": [{"type": "Camera", "field_of_view": 50, "far_clip": 800}]}]

    def pickups(self, train):
        if not have_prefab("level_tally"):
            return []
        train.setdefault("set", {})
        # A quantity q places q / 2 + 1 pickups at the start; each one taken brings the next.
        train["set"]["Instantiator:instantiation1.quantity"] = 2 * (self.pickups_at_once - 1)
        train["set"]["Instantiator:instantiation1.Stars"] = [{"ref": f"PickupTemplates/{kind}"}
                                                             for kind in self.pickup_mix]
        points = [{"prefab": "spawn_point", "name": f"Point{i}", "position": p.position(), "rotation": p.rotation(),
                   "set": {":InstantiationPoint.instantiator": {"ref": "TrainComplete/Instantiator"}}}
                  for i, p in enumerate(self.spawn_poses)]
        return [
            {"prefab": "level_tally", "name": "LevelTally",
             "set": {"ForceFieldBasicMultiple01_Mobile:ForceField.driver": {"ref": "TrainComplete/Train"}}},
            {"name": "PickupTemplates", "active": False, "children": [
                {"prefab": "star_pickup", "name": "StarPickup"},
                {"prefab": "tanker_pickup", "name": "TankerPickup"},
                {"prefab": "forcefield_pickup", "name": "ForceFieldPickup",
                 "set": {":StarContact.ff": {"ref": "LevelTally/ForceFieldBasicMultiple01_Mobile"}}}]},
            {"name": "SpawnPoints", "children": points},
        ]


# ---- building blocks ----

def oval(t, straight, radius, turn=-1):
    """A closed oval from t's pose: straight, half circle, straight, half circle (left turns by
    default)."""
    start = Pose(t.pose.x, t.pose.z, t.pose.heading)
    t.straight(straight).arc(radius, 180 * turn).straight(straight).arc(radius, 180 * turn)
    t.expect(start, "the oval")
    return t


def siding(t, length, name=None):
    """Track of length with a buffer stop 3 m before its end."""
    t.straight(length - 3).buffer_stop(name).straight(3)
    return t


def switch_box(obj, center, size):
    obj.setdefault("set", {})
    obj["set"][":BoxCollider.center"] = center
    obj["set"][":BoxCollider.size"] = size


def guard3(level, pose, switch_path, name):
    """A skull guard that sets a three-way switch straight for a train arriving over it."""
    level.add({"prefab": "skull_guard", "name": name, "position": pose.position(), "rotation": pose.rotation(),
               "set": {":SkullDeath.ParentSwitch": {"ref": switch_path}, ":SkullDeath.threewayswitch": True}})


def siding_switch2(lv, t, name, length, mirror=False, stop=None, box=None):
    """A two-way switch whose arm turns off to the left (mirror: the right) into a siding of length
    with a buffer stop (stop, else name + "Stop"; -length: an open end), its trigger box over the
    siding (box: (center, size), else sized by its length). Returns the turtle of the main line."""
    main, branch = t.switch2(name, mirror=mirror)
    side = 1 if mirror else -1
    branch.arc(30, -30 * side)
    if length > 0:
        siding(branch, length, stop or name + "Stop")
    else:
        branch.straight(-length)
    center, size = box or ([5 * side, 1, (30 + abs(length)) / 2], [12, 3, 30 + abs(length) + 2])
    switch_box(lv.layout.piece(name), center, size)
    return main


def spur_switch3(lv, t, name, left, right, stops=None, box=None, guard=None):
    """A three-way switch with a spur leaving on either side (left, right: a spur length with a
    buffer stop at its end, -length for an open end, or None), its trigger box over the spurs
    (box: (center, size), else sized by the longest spur) and the skull guard on its main line.
    stops names the two buffer stops; guard the guard. Returns the turtle of the main line."""
    a, straight, b = t.switch3(name)
    stops = stops or (name + "StopLeft", name + "StopRight")
    for arm, spur, turn, stop in ((a, left, 35, stops[0]), (b, right, -35, stops[1])):
        if spur is None:
            continue
        arm.arc(25, turn)
        if spur > 0:
            siding(arm, spur, stop)
        else:
            arm.straight(-spur)
    if box is None:
        longest = max(abs(left or 0), abs(right or 0))
        box = ([0, 1, (29 + longest) / 2], [26, 3, 29 + longest + 2])
    switch_box(lv.layout.piece(name), *box)
    guard3(lv, straight.pose.moved(6).reversed(), f"Tracks/{name}", guard or name + "Guard")
    return straight


def house(name, x, z, heading, wall, roof):
    return {"name": name, "position": [x, 0, z], "rotation": [0, heading, 0], "children": [
        box("Walls", [0, 1.6, 0], [6, 3.2, 5], wall),
        box("Roof", [0, 3.9, 0], [6.6, 1.4, 5.6], roof),
        box("Door", [0, 1.0, 2.52], [1.2, 2.0, 0.1], "#6B4226"),
    ]}


def loop(lv, x0, z0, w, h, r, switches=None, prefix="Track"):
    """A rounded rectangle of track, w by h, from its south-west corner (x0, z0) round to the
    left: east along the south side, then north, west and south. switches maps a side (0 south,
    1 east, 2 north, 3 west) to a list of (offset along the side, kind, name, left, right), kind
    "switch3" or "switch2"; left and right are what leaves on each side: a spur length (a
    buffer stop at its end), -length for an open end, or None. Left is inside the loop.
    Returns the poses where the sides start."""
    switches = switches or {}
    t = lv.layout.turtle(Pose(x0 + r, z0, 90), prefix)
    start = Pose(t.pose.x, t.pose.z, t.pose.heading)
    corners = []
    for side, length in enumerate((w - 2 * r, h - 2 * r, w - 2 * r, h - 2 * r)):
        corners.append(Pose(t.pose.x, t.pose.z, t.pose.heading))
        done = 0.0
        for offset, kind, name, left, right in sorted(switches.get(side, [])):
            t.straight(offset - done)
            if kind == "switch3":
                t = spur_switch3(lv, t, name, left, right)
                done = offset + 10
            else:
                t = siding_switch2(lv, t, name, right if right is not None else left, mirror=right is not None)
                done = offset + 10
        t.straight(length - done).arc(r, -90)
    t.expect(start, "the loop")
    return corners


def road_circle(lv, name, cx, cz, r, cars=(), car_speed=3):
    """A round road through (cx - r, cz) .. (cx + r, cz), with road cars at the given angles."""
    lv.add({"name": name, "position": [cx - r, 0, cz],
            "components": [{"type": "Rail", "radius": r, "angle": 360, "height": 0.3, "visual": "road"}]})
    start = Pose(cx - r, cz, 0)
    for i, a in enumerate(cars):
        p = start.after_arc(r, a)
        lv.add({"prefab": "road_car", "name": f"{name}Car{i}", "position": p.position(), "rotation": p.rotation(),
                "set": {":DriverDeathTrain.trainspeed": car_speed}})


def crossing(lv, name, x, z, track_heading, wait_side):
    """Crossing signs and the wait zone where a road meets the line; wait_side is +1 or -1
    across the line."""
    lv.add({"prefab": "crossing", "name": name, "position": [x, 0, z], "rotation": [0, track_heading, 0],
            "set": {"WaitZone:Transform.position": [7 * wait_side, 0, 0]}})


def enemy_line(lv, name, x, z, heading, length, train_at, train_heading=None):
    """A straight line for an enemy train with a buffer stop 3 m from each end, where it turns
    back; the train stands train_at metres along it."""
    start = Pose(x, z, heading)
    lv.layout.turtle(start, prefix=name).straight(length)
    lv.layout.turtle(start.moved(3).reversed()).buffer_stop(name + "StopA")
    lv.layout.turtle(start.moved(length - 3)).buffer_stop(name + "StopB")
    at = start.moved(train_at)
    if train_heading is not None:
        at = Pose(at.x, at.z, train_heading)
    lv.add({"prefab": "enemy_train", "name": name + "Train", "position": at.position(), "rotation": at.rotation()})
    return start


def enemy_loop(lv, name, x0, z0, w, h, r, train_side=0, train_at=20):
    """An enemy train on its own rounded loop, crossing the player's track where they meet."""
    corners = loop(lv, x0, z0, w, h, r, prefix=name)
    at = corners[train_side].moved(train_at)
    lv.add({"prefab": "enemy_train", "name": name + "Train", "position": at.position(), "rotation": at.rotation()})


def bridge(lv, name, pose):
    """A lifting bridge over the line at pose; it opens for a train below."""
    lv.add({"prefab": "lifting_bridge", "name": name, "position": pose.position(), "rotation": pose.rotation()})
    lv.clear(pose.x, pose.z, 10)


def water(lv, name, x, z, sx, sz):
    lv.add(box(name, [x, 0.02, z], [sx, 0.05, sz], "#3FA7D6"))


def hill(lv, name, x, z, sx, h, sz, color="#5FA83A"):
    lv.add(box(name, [x, h / 2, z], [sx, h, sz], color))
    lv.clear(x, z, max(sx, sz) * 0.75)


def lamps(lv, poses, colour_from="#1A1A2E", colour_to="#FFD166", duration=0.9):
    """Lamp posts whose lights flash between two colours."""
    kids = []
    for i, p in enumerate(poses):
        kids.append({"name": f"Lamp{i}", "position": p.position(), "children": [
            box("Post", [0, 2, 0], [0.25, 4, 0.25], "#3D405B", mesh="cylinder"),
            {**box("Light", [0, 4.3, 0], [0.9, 0.9, 0.9], colour_to, mesh="sphere"),
             "components": [{"type": "MeshRenderer", "mesh": "sphere",
                             "material": {"shader": "Toon/Basic", "color": colour_to}},
                            {"type": "FlashingColor", "colorStart": colour_from, "colorEnd": colour_to,
                             "duration": duration}]}]})
    lv.add({"name": "Lamps", "children": kids})


def beside(poses, across):
    return [p.moved(0, across) for p in poses]


# ---- the levels ----

# --- kit: lvb ---

def gun_post(lv, name, pose, reach=25, gun_type=2):
    """An enemy gun on a concrete post, no hit target of its own: nothing the train carries can
    silence it, only the force field stops its bullets. It fires within reach metres."""
    lv.add({"name": name, "position": pose.position(), "rotation": pose.rotation(), "children": [
        box("Post", [0, 1, 0], [1.8, 2, 1.8], "#6C757D"),
        box("Stripe", [0, 1.7, 0], [1.85, 0.3, 1.85], "#EF233C"),
        {"prefab": "enemy_turret", "name": "Gun", "position": [0, 2, 0],
         "set": {":AimGun.GunType": gun_type, ":AimGun.closestDistance": reach * reach}}]})
    lv.clear(pose.x, pose.z, 4)


def waiting_charge(lv, name, pose):
    """A force-field pickup that waits at pose from the start."""
    lv.add({"prefab": "forcefield_pickup", "name": name, "position": pose.position(), "rotation": pose.rotation(),
            "set": {":StarContact.ff": {"ref": "LevelTally/ForceFieldBasicMultiple01_Mobile"}}})


# --- kit: play ---

def dented_loop(lv, x0, z0, w, h, r, dents=((2, 0, 100),), dent_r=20, sides=None):
    """A long loop for the early levels: a rounded rectangle w by h from its south-west corner
    (x0, z0), run round to the left (sides 0 south, 1 east, 2 north, 3 west), where a dent
    (side, x, depth) takes the south or north side into the middle of the table and back in a
    hairpin centred on x. sides maps the east or west side to a function (t, length) that lays
    it (a switch on it) and returns the turtle at its end. Returns the start pose."""
    sides = sides or {}
    t = lv.layout.turtle(Pose(x0 + r, z0, 90))
    start = Pose(t.pose.x, t.pose.z, t.pose.heading)
    for side in range(4):
        ahead = 1 if side == 0 else -1  # east along the south side, west along the north
        here = sorted(((x, depth) for s, x, depth in dents if s == side), key=lambda d: ahead * d[0])
        if here:
            for x, depth in here:
                gap = ahead * (x - ahead * (dent_r + r) - t.pose.x)
                assert gap > -1e-6, f"the dent at x = {x} runs into the one before it or the corner"
                t.straight(gap)
                t.arc(r, -90).straight(depth).arc(dent_r, 180).straight(depth).arc(r, -90)
            rest = ahead * ((x0 + w - r if side == 0 else x0 + r) - t.pose.x)
            assert rest > -1e-6, f"the dent at x = {x} runs into the corner"
            t.straight(rest)
        elif side in sides:
            t = sides[side](t, h - 2 * r)
        else:
            t.straight((w if side % 2 == 0 else h) - 2 * r)
        t.arc(r, -90)
    t.expect(start, "the dented loop")
    return start


# --- kit: lvc ---

def yard_switch(lv, pose, name, arm_path):
    """A two-way switch of an enemy yard, which only its skull guards flip (the switch button
    does not reach it): a train coming back over a branch set against it has it set for it, or
    is sent back while another enemy train holds the switch. The guard on each branch is a
    child of the other arm, so it is there only while the switch is set against that branch.
    The stem has no guard: a train going out takes either branch, and a guard there would send
    a train back by its own wagons when another one stands on the switch. Returns (straight,
    branch) turtles; the branch leaves to the left."""
    local = Pose(0, 0, 0)
    guard = {":SkullDeath.ParentSwitch": {"ref": f"{arm_path}/{name}"}}

    def skull(guard_name, at):
        return {"prefab": "skull_guard", "name": guard_name, "position": at.position(), "rotation": at.rotation(),
                "set": dict(guard)}
    straight_end = local.moved(10)
    branch_end = local.after_arc(30, -30)
    # The guards stand just outside the switch's box, so a train meets its guard before the
    # switch knows it is there.
    on_straight = skull(name + "GuardStraight", straight_end.moved(5).reversed())
    on_branch = skull(name + "GuardBranch", branch_end.after_arc(30, math.degrees(1.2 / 30)).reversed())
    lv.layout.add({"name": name, "position": pose.position(), "rotation": pose.rotation(),
                   "components": [
                       {"type": "AnimatedSwitch2way", "onoff1": False, "Active": True,
                        "Arm1": {"ref": f"{arm_path}/{name}/Arm1"}, "Arm2": {"ref": f"{arm_path}/{name}/Arm2"}},
                       {"type": "BoxCollider", "is_trigger": True, "center": [-2.25, 1, 6], "size": [8.5, 3, 16]}],
                   "children": [
                       {"name": "Arm1", "components": [{"type": "Rail", "height": 0.3, "length": 10}],
                        "children": [on_branch]},
                       {"name": "Arm2", "components": [{"type": "Rail", "height": 0.3, "radius": 30, "angle": -30}],
                        "children": [on_straight]}]})
    return lv.layout.turtle(pose.moved(10), "Yard"), lv.layout.turtle(pose.after_arc(30, -30), "Yard")


def shunter(lv, name, pose):
    """An enemy locomotive without wagons: a yard's trains meet and turn back often, and a
    wagon chain that is turned back again and again bunches up and can leave the line."""
    return lv.add({"name": name, "position": pose.position(), "rotation": pose.rotation(), "children": [
        {"prefab": "enemy_loco", "name": "EnemyLoco",
         "set": {":DriverDeathTrain.TrailersPositive": [{"ref": f"{name}/EnemyLoco"}],
                 ":DriverDeathTrain.GapsPositive": []}}]})


# --- kit: lva ---

def towers(lv, sites, name="Towers", kinds=("tower1", "tower2"), reach=None, walk_round=False, clear=5):
    """Tower sites (x, z) or (x, y, z) that wait below their hatches until the level's
    "TowerManager" raises them one at a time; one shot down is built again and rises once more.
    The sites take the tower kinds in turn; reach: metres the guns fire within (the prefab's own
    when None); walk_round: the robot's paths go round them. Returns the towers' hit targets."""
    kids, lists = [], {"tower": [], "aimGun": [], "weaponsTarget": [], "turretAnims": []}
    for i, site in enumerate(sites):
        x, y, z = site if len(site) == 3 else (site[0], 0, site[1])
        kind = kinds[i % len(kinds)]
        site_name = f"Site{i}"
        tower = f"{name}/{site_name}/Tower"
        put = {"Tower:TowerResetter.towerManager": {"ref": "TowerManager"}}
        if kind == "tower2":
            put["Tower/TowerBody/WeaponsTarget:Health.towerManager"] = {"ref": "TowerManager"}
        if reach is not None:
            put["Tower/TowerBody/Turret:AimGun.closestDistance"] = reach * reach
        kids.append({"prefab": kind, "name": site_name, "position": [x, y, z], "set": put})
        lists["tower"].append({"ref": tower})
        lists["aimGun"].append({"ref": tower + "/TowerBody/Turret"})
        lists["weaponsTarget"].append({"ref": tower + "/TowerBody/WeaponsTarget"})
        lists["turretAnims"].append({"ref": tower})
        lv.clear(x, z, clear)
    group = {"name": name, "children": kids}
    if walk_round:
        group["components"] = [{"type": "NavMeshSource", "walkable": False}]
    lv.add(group)
    lv.add({"name": "TowerManager", "tag": "TowerManager",
            "components": [{"type": "TowerManager", **lists, "turretActive": [False] * len(kids),
                            "audioClipUp": "tower_rise"}]})
    return [ref["ref"] for ref in lists["weaponsTarget"]]


def missiles(lv):
    """Switches on the missile launcher the player's train carries on its last wagon."""
    lv.train.setdefault("components", []).append(
        {"type": "DelayedWeaponisation", "WeaponSystem": {"ref": "TrainComplete/Wagon3/MissileLauncher"}})


def arm(lv, name):
    """Gives the enemy train of that name a gun on each wagon and hit targets on every body."""
    next(o for o in lv.objects if o.get("name") == name)["prefab"] = "enemy_train_armed"


def plane(lv, name, x, y, z, heading, delay):
    """An enemy plane that takes off after delay seconds, hunts the train and drops bombs near
    it; shot down, it comes back for its next life. Until it takes off its hit target cannot
    count a hit, so it must wait more than 40 m (the anti-aircraft turret's reach) from the track."""
    lv.add({"prefab": "enemy_plane", "name": name, "position": [x, y, z], "rotation": [0, heading, 0],
            "set": {":PlaneDelayedStart.seconds": delay}})


def planes(lv, starts, seconds):
    """Planes that take off seconds[i] after the start from starts[i] (x, height, z), facing the
    table's centre."""
    for i, ((x, y, z), wait) in enumerate(zip(starts, seconds)):
        plane(lv, f"EnemyPlane{i}", x, y, z, round(math.degrees(math.atan2(-x, -z)), 1), wait)


# --- kit: lvd ---

def _euler_of(d, roll):
    """Euler angles [pitch, heading, roll] of a piece running along d, rolled by roll degrees."""
    dx, dy, dz = d
    heading = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.asin(dy / math.sqrt(dx * dx + dy * dy + dz * dz)))
    return [round(pitch, 4) + 0.0, round(heading, 4) + 0.0, round(roll, 4) + 0.0]


def track_at(lv, name, a, b, roll=0.0):
    """A straight track piece from a to b, (x, y, z) of the ground under its rails, rolled about
    its own line: -90 lies it on a wall to its left."""
    d = [b[i] - a[i] for i in range(3)]
    lv.layout.add({"name": name, "prefab": "track", "position": [round(v, 4) + 0.0 for v in a],
                   "rotation": _euler_of(d, roll),
                   "set": {":Rail.length": round(math.sqrt(sum(v * v for v in d)), 4)}})


def wall_run(lv, t, twist, wall, radius=4.0, steps=6, name="Wall"):
    """Track that twists up a quarter pipe of radius onto the wall on its left, runs wall metres
    along it and twists back down; t must head along +x, where a rolled body's wheels face +z.
    ReOrientation zones turn bodies on their side from 62 degrees up a twist to 62 degrees up the
    other, and upright below 42 degrees, whichever way a train comes. A body turns as its leading
    end enters a zone: on its side any lower it would touch the floor. The gap between the zones
    is longer than a body, so none is ever in two zones at once, where a body rocking at the
    edge of one could enter it again and be turned back."""
    if abs(t.pose.heading - 90) > 1e-6:
        raise ValueError(f"{name}: a wall run must head along +x, not {t.pose.heading}")
    x0, z0 = t.pose.x, t.pose.z
    face = z0 + radius

    def base(x, theta):
        a = math.radians(theta)
        return (x, radius * (1 - math.cos(a)), z0 + radius * math.sin(a))

    n = 0

    def twist_run(x_start, up):
        nonlocal n
        for k in range(steps):
            ta, tb = 90.0 * k / steps, 90.0 * (k + 1) / steps
            if not up:
                ta, tb = 90 - ta, 90 - tb
            xa, xb = x_start + twist * k / steps, x_start + twist * (k + 1) / steps
            track_at(lv, f"{name}Track{n}", base(xa, ta), base(xb, tb), -(ta + tb) / 2)
            n += 1

    twist_run(x0, True)
    x1 = x0 + twist
    track_at(lv, f"{name}Track{n}", base(x1, 90), base(x1 + wall, 90), -90)
    n += 1
    twist_run(x1 + wall, False)
    x2 = x1 + wall + twist
    side_a, side_b = x0 + twist * 62 / 90, x2 - twist * 62 / 90
    up_a, up_b = x0 + twist * 42 / 90, x2 - twist * 42 / 90
    height = radius + 4

    def zone(zname, xa, xb, modes):
        lv.add({"name": zname, "position": [round((xa + xb) / 2, 4), height / 2, round((z0 + face) / 2, 4)],
                "components": [{"type": "BoxCollider", "is_trigger": True,
                                "size": [round(xb - xa, 4), height + 2, radius + 6]},
                               {"type": "ReOrientation", **modes}]})

    zone(name + "SideZone", side_a, side_b, {"xMode": True})
    zone(name + "UprightZoneA", up_a - 14, up_a, {"normalMode": True})
    zone(name + "UprightZoneB", up_b, up_b + 14, {"normalMode": True})
    t.pose = Pose(x2, z0, 90)
    return (x0, x2), face


def _piece_points(piece, step=2.0):
    """Ground points along a flat track piece, in its own space, and their world (x, z)."""
    sets = piece["set"]
    radius, angle = sets.get(":Rail.radius", 0), sets.get(":Rail.angle", 0)
    x, _, z = piece["position"]
    pose = Pose(x, z, piece["rotation"][1])
    if radius:
        length = abs(math.radians(angle)) * radius
    else:
        length = sets[":Rail.length"]
    n = max(1, int(math.ceil(length / step)))
    out = []
    for k in range(n + 1):
        d = length * k / n
        if radius:
            a = math.copysign(math.degrees(d / radius), angle)
            side = 1.0 if angle > 0 else -1.0
            local = (side * radius * (1 - math.cos(math.radians(abs(a)))), radius * math.sin(math.radians(abs(a))))
            at = pose.after_arc(radius, a)
        else:
            local = (0.0, d)
            at = pose.moved(d)
        out.append((local, (at.x, at.z)))
    return out


def lift_track(lv, height, prefix="Track"):
    """Lays every plain track piece of prefix over the ground height(x, z) as a line of points.
    Returns the world points (x, y, z) of the ground under the rails."""
    under = []
    for piece in lv.layout.pieces:
        if piece.get("prefab") != "track" or not piece["name"].startswith(prefix):
            continue
        pts = _piece_points(piece)
        local = []
        for (lx, lz), (x, z) in pts:
            y = height(x, z)
            local.append([round(lx, 4) + 0.0, round(y, 4) + 0.0, round(lz, 4) + 0.0])
            under.append((x, y, z))
        piece["set"] = {":Rail.points": local}
    return under


def heightfield_ground(lv, hills, track, keep=lambda x, z: True, cell=4.0, colour="#88B04B"):
    """The level's "Terrain": a heightfield over the table from hills(x, z), laid to the track's
    height within 5 m of its points (x, y, z) where keep(x, z) (not over a gap), eased into the
    hills over the next 7 m. Returns the ground's height at (x, z), for what stands on it."""
    sx, sz = lv.size
    cx, cz = lv.centre
    columns, rows = int(round(sx / cell)) + 1, int(round(sz / cell)) + 1
    x0, z0 = cx - sx / 2, cz - sz / 2
    kept = [p for p in track if keep(p[0], p[2])]

    def ground(x, z):
        h = hills(x, z)
        near = min(kept, key=lambda p: (p[0] - x) ** 2 + (p[2] - z) ** 2)
        d = math.hypot(near[0] - x, near[2] - z)
        if d < 12:
            w = 1.0 if d < 5 else 0.5 + 0.5 * math.cos(math.pi * (d - 5) / 7)
            h = h + (near[1] - 0.2 - h) * w
        return h

    heights = [round(ground(x0 + c * cell, z0 + r * cell), 3) + 0.0 for r in range(rows) for c in range(columns)]
    # Not on the "Terrain" layer, whose pieces fade when they stand between the camera and the
    # train: the camera's ray to a train on the ground would graze it and fade the whole table.
    lv.ground = {"name": "Terrain", "position": [x0, 0, z0],
                 "components": [{"type": "TerrainCollider", "columns": columns, "rows": rows, "cell_size": cell,
                                 "heights": heights},
                                {"type": "MeshRenderer", "mesh": "terrain",
                                 "material": {"shader": "Toon/Basic", "color": colour}},
                                {"type": "TerrainCollision"}]}
    return ground


def gap_bridge(lv, name, a, b, y):
    """A deck with railings and two piers carrying the track over a gap from a to b, (x, z)."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    heading = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    kids = [box("Deck", [0, -0.25, 0], [4.2, 0.5, length + 2], "#8D6E63"),
            box("RailLeft", [-2.0, 0.5, 0], [0.2, 0.9, length + 2], "#5D4037"),
            box("RailRight", [2.0, 0.5, 0], [0.2, 0.9, length + 2], "#5D4037")]
    for i, along in enumerate((-length / 4, length / 4)):
        kids.append(box(f"Pier{i}", [0, -6, along], [2.0, 11, 2.0], "#9E9E9E"))
    lv.add({"name": name, "position": [round(mid[0], 4), y, round(mid[1], 4)], "rotation": [0, round(heading, 4), 0],
            "children": kids})
    lv.clear(mid[0], mid[1], length / 2 + 4)


# --- kit: pace ---

def hairpin(t, shoulder, depth, tip):
    """Takes the line from t into the loop's inside (to the left) and back in a hairpin, depth
    metres of straight each way; it rejoins 2 * (shoulder + tip) further on."""
    return t.arc(shoulder, -90).straight(depth).arc(tip, 180).straight(depth).arc(shoulder, -90)


def scene0():
    lv = Level("Scene0", "meadow", size=(236, 236))
    # One long loop round the table with two hairpins into its middle: far enough between stars
    # for a few minutes of driving, forwards or backwards.
    dented_loop(lv, -105, -105, 210, 210, 25, dents=((0, 35, 100), (2, -35, 100)), dent_r=15)
    lv.start(Pose(-45, -105, 90))
    lv.spawn_points(lv.player_track(22, 4))
    lv.clear(0, 0, 14)
    lv.add({"name": "Pond", "children": [box("Water", [0, 0.02, 0], [22, 0.05, 16], "#4FB3E8")]})
    lv.trees(44)
    return lv


def scene1():
    lv = Level("Scene1", "farm", size=(236, 236))

    def east(t, length):
        # The switch well up the east side: reached forwards through its points whatever it
        # shows, backwards only after the whole loop, so the first minute is safe.
        t.straight(40)
        main = siding_switch2(lv, t, "FarmSwitch", 60, stop="SidingStop", box=([-6, 1, 38], [12, 3, 78]))
        return main.straight(length - 50)

    dented_loop(lv, -105, -105, 210, 210, 25, dents=((0, -40, 100), (2, 35, 110)), dent_r=15, sides={1: east})
    lv.start(Pose(20, -105, 90))
    lv.spawn_points(lv.player_track(24, 4))
    lv.add({"name": "Farm", "children": [
        house("Barn", -45, 68, 0, "#B03A2E", "#5D4037"),
        house("FarmHouse", -75, 72, 180, "#F5E6CA", "#8D3B2B"),
        box("Field", [-80, 0.02, -20], [28, 0.05, 60], "#C9B458"),
    ]})
    lv.clear(-45, 68, 8)
    lv.clear(-75, 72, 8)
    lv.clear(-80, -20, 32)
    lv.trees(30)
    return lv


def scene2():
    lv = Level("Scene2", "valley", size=(236, 236))

    def east(t, length):
        t.straight(60)
        left, straight, right = t.switch3("ValleySwitch")
        # The left valley: a spur inside the loop with a buffer stop.
        left.arc(25, 35)
        siding(left, 30, "ValleyStop")
        # The right valley runs out over the table's east edge: an open end.
        right.arc(30, 55).straight(45)
        switch_box(lv.layout.piece("ValleySwitch"), [0, 1, 20], [30, 3, 44])
        guard3(lv, straight.pose.moved(6).reversed(), "Tracks/ValleySwitch", "ValleyGuard")
        return straight.straight(length - 70)

    dented_loop(lv, -105, -105, 210, 210, 25, dents=((0, -35, 130), (2, 35, 130)), dent_r=15, sides={1: east})
    lv.start(Pose(20, -105, 90))
    lv.spawn_points(lv.player_track(24, 4))
    lv.add({"name": "Hills", "children": [
        box("HillWest", [-80, 2, 40], [24, 4, 30], "#5FA83A"), box("HillMiddle", [0, 3, 0], [16, 6, 26], "#5FA83A"),
        box("HillSouth", [70, 2.5, -60], [30, 5, 24], "#5FA83A")]})
    for x, z, r in ((-80, 40, 20), (0, 0, 16), (70, -60, 20)):
        lv.clear(x, z, r)
    lv.trees(34)
    return lv


def scene3():
    lv = Level("Scene3", "village", size=(236, 236))
    dented_loop(lv, -105, -105, 210, 210, 25, dents=((0, 40, 100), (2, -35, 110)), dent_r=15)
    lv.start(Pose(-45, -105, 90))  # the road is more than 10 s away either way
    # The road runs round across the hairpin's west leg, twice.
    road_circle(lv, "Road", -50, 20, 22, cars=(20, 200))
    crossing(lv, "CrossingSouth", -50, -2, 0, -1)
    crossing(lv, "CrossingNorth", -50, 42, 0, -1)
    lv.spawn_points(p for p in lv.player_track(22, 4) if math.hypot(p.x + 50, p.z - 20) > 30)
    houses = [(-88, 20, 90), (-85, -60, 0), (85, 60, 180), (85, 0, 270), (-5, -80, 0), (30, 80, 180), (-70, 70, 90)]
    colours = [("#F4D35E", "#C0392B"), ("#EE964B", "#6D4C41"), ("#F5F5F5", "#2E86C1"), ("#F95738", "#5D4037")]
    lv.add({"name": "Village", "children": [
        house(f"House{i}", x, z, h, *colours[i % len(colours)]) for i, (x, z, h) in enumerate(houses)]})
    for x, z, _ in houses:
        lv.clear(x, z, 7)
    lv.clear(-50, 20, 30)
    lv.trees(26)
    return lv


def scene4():
    lv = Level("Scene4", "dusk", size=(236, 236))

    def east(t, length):
        t.straight(90)
        straight = spur_switch3(lv, t, "SpurSwitch", 26, 26, stops=("SpurStopLeft", "SpurStopRight"),
                                box=([0, 1, 22], [34, 3, 46]), guard="SpurGuard")
        return straight.straight(length - 100)

    dented_loop(lv, -100, -105, 195, 210, 25, dents=((2, -35, 110),), dent_r=15, sides={1: east})
    # The enemy's line: across the hairpin's two legs, a buffer stop at each end where the enemy
    # train turns back.
    enemy_line(lv, "EnemyLine", -85, 0, 90, 165, 120, train_heading=270)
    lv.start(Pose(-45, -105, 90))
    lv.spawn_points(p for p in lv.player_track(22, 4) if not (abs(p.z) < 12 and p.x < 0))
    lv.trees(36)
    return lv


def scene5():
    lv = Level("Scene5", "river")
    corners = loop(lv, -90, -60, 180, 120, 30, {2: [(40, "switch3", "RiverSwitch", 24, None)]})
    water(lv, "River", 15, 0, 16, 220)
    lv.add({"name": "Decks", "children": [box("DeckSouth", [15, 0.1, -60], [18, 0.2, 7], "#8D6E63"),
                                          box("DeckNorth", [15, 0.1, 60], [18, 0.2, 7], "#8D6E63")]})
    enemy_line(lv, "EnemyLine", -40, -100, 0, 200, 150)
    bridge(lv, "LiftingBridge", Pose(-40, 15, 0))
    lv.start(corners[1].moved(22))
    lv.spawn_points(p for p in lv.player_track(22, 4) if abs(p.x + 40) > 10)
    lv.clear(15, 0, 0)
    # Two towers, each beside one stretch of the loop: the train's turret outranges them.
    towers(lv, [(70, -5), (40, -80)])
    lv.trees(34)
    return lv


def scene6():
    lv = Level("Scene6", "hill")
    corners = loop(lv, -65, -65, 130, 130, 30, {0: [(35, "switch3", "HillSwitch", 24, None)]})
    hill(lv, "Hill", 0, 0, 88, 3, 88)
    hill(lv, "HillTop", 0, 0, 40, 7, 40, "#4E9A2E")
    # Four towers on the hill's shoulder, one above each side of the loop.
    towers(lv, [(42, 3, 0), (0, 3, 42), (-42, 3, 0), (0, 3, -42)])
    lv.start(corners[3].moved(22))
    lv.spawn_points(lv.player_track(24, 4))
    lv.trees(30)
    return lv


def scene7():
    lv = Level("Scene7", "meadow", size=(260, 260))
    x0, z0, w, h, r = -120, -110, 240, 220, 15

    def east(t, length):
        t.straight(40)
        return siding_switch2(lv, t, "ShieldSwitch", 30).straight(length - 50)

    # Three hairpins deep into the middle make the loop long: minutes between one pickup and the next.
    dented_loop(lv, x0, z0, w, h, r, dents=((0, -70, 175), (0, 0, 175), (0, 70, 175)), dent_r=12, sides={1: east})
    lv.start(Pose(82, 20, 180))
    # A charge waits on the way to the guns whichever way the train sets out. Pickups taken in
    # quick succession stack their new wagons on one spot, so no spawn point lies near them.
    shields = [Pose(x0 + w, 40, 0), Pose(x0, z0 + h - r - 20, 180)]
    for name, pose in zip(("ShieldEast", "ShieldWest"), shields):
        waiting_charge(lv, name, pose)
    lv.spawn_points(p for p in lv.player_track(22, 4) if all(math.hypot(p.x - q.x, p.z - q.z) > 45 for q in shields))
    # The gun line: posts along the north straight, beyond the reach of the train's own guns
    # and under fire from end to end. The force field is the answer, the tanker the repair; the
    # start is out of their reach in both directions.
    north = Pose(x0 + w - r, z0 + h, 270)
    for i in range(5):
        gun_post(lv, f"GunPost{i}", north.moved(20 + 25 * i, 9, 180))
    lv.pickup_mix = ["StarPickup", "StarPickup", "TankerPickup", "ForceFieldPickup", "ForceFieldPickup"]
    lv.add({"name": "Fences", "children": [box(f"Fence{i}", [-60 + 12 * i, 0.6, -118], [8, 1.2, 0.3], "#C8A165")
                                           for i in range(11)]})
    lv.trees(30)
    return lv


def scene8():
    lv = Level("Scene8", "desert")
    corners = loop(lv, -90, -65, 180, 130, 30, {0: [(40, "switch3", "RidgeSwitch", 22, 22)]})
    enemy_loop(lv, "EnemyLoop", -30, -100, 60, 200, 25, train_side=1, train_at=60)
    arm(lv, "EnemyLoopTrain")
    lv.start(corners[3].moved(22))
    missiles(lv)
    lv.spawn_points(p for p in lv.player_track(22, 4) if not (-40 < p.x < 40 and abs(p.z) > 55))
    for i, (x, z) in enumerate(((-70, 40), (70, 40), (70, -30), (-75, -20))):
        hill(lv, f"Ridge{i}", x, z, 20, 5 + i, 14, "#C99A5B")
    # A tower on every ridge: the nearest target is never far from the train's missiles.
    towers(lv, [(-70, 5, 40), (70, 6, 40), (70, 7, -30), (-75, 8, -20)])
    lv.trees(18, kinds=("tree",))
    return lv


def scene9():
    lv = Level("Scene9", "snow")
    corners = loop(lv, -100, -100, 200, 200, 40, {1: [(50, "switch3", "SnowSwitch", 26, None)]})
    lv.start(corners[0].moved(22))
    lv.spawn_points(lv.player_track(26, 4))
    lv.clear(-72, 0, 8)
    # Two bombers from beyond the table (out of the guns' reach while they wait), the second a
    # while after the first: the train's anti-aircraft gun brings them down, and each comes back
    # half a minute later. The first waits low beyond the north end of the east line, so it
    # comes in over the line ahead of a train running north there, where the camera sees it.
    planes(lv, [(100, 14, 170), (135, 30, 135)], [15, 40])
    # A goods train shuttles inside the loop, crossing nothing: while it stands, bringing the
    # planes down does not end the level, the stars do.
    enemy_line(lv, "GoodsLine", -72, -60, 0, 120, 60)
    for i, (x, z) in enumerate(((-40, 30), (30, -20), (0, 60))):
        hill(lv, f"Drift{i}", x, z, 18, 2, 12, "#FFFFFF")
    lv.trees(36)
    return lv


def scene10():
    lv = Level("Scene10", "desert", size=(236, 236))
    dented_loop(lv, -100, -100, 200, 200, 25, dents=((0, 35, 90),), dent_r=15)
    lv.robot([(-25, 12), (-10, -40), (0, 50), (-60, -45)])
    for i in range(8):
        lv.obstacle(box(f"Crate{i}", [-50 + 15 * (i % 4), 1, -5 + 25 * (i // 4)], [3, 2, 3], "#A1887F"))
        lv.clear(-50 + 15 * (i % 4), -5 + 25 * (i // 4), 4)
    lv.start(Pose(-45, -100, 90))
    lv.spawn_points(lv.player_track(20, 4))
    lv.clear(-25, 0, 45)
    lv.trees(24)
    return lv


def scene11():
    lv = Level("Scene11", "canyon")
    x0, z0, w, h, r = -100, -80, 200, 170, 30
    t = lv.layout.turtle(Pose(x0 + r, z0, 90))
    start = Pose(t.pose.x, t.pose.z, t.pose.heading)
    # South side: into the canyon, up its north wall and down again.
    t.straight(10)
    (run_a, run_b), face = wall_run(lv, t, 36, 28)
    t.straight(x0 + w - r - t.pose.x).arc(r, -90).straight(h - 2 * r).arc(r, -90)
    # North side: a siding inside the loop.
    t.straight(60)
    main = siding_switch2(lv, t, "CanyonSwitch", 28)
    main.straight(w - 2 * r - 70).arc(r, -90).straight(h - 2 * r).arc(r, -90)
    main.expect(start, "the canyon loop")
    # The canyon: red walls either side, the north one the train runs on.
    walls = []
    pieces = 6
    span = (run_b - run_a + 8) / pieces
    for i in range(pieces):
        x = run_a - 4 + span * (i + 0.5)
        walls += [box(f"WallN{i}", [x, 3.5, face + 3], [span, 7, 6], "#B5522B"),
                  box(f"WallS{i}", [x, 2.5, z0 - 9], [span, 5, 6], "#A34722")]
    walls.append(box("Floor", [(run_a + run_b) / 2, 0.03, z0 + 0.5], [run_b - run_a + 8, 0.06, 14], "#B86B3C"))
    lv.add({"name": "Canyon", "children": walls})
    lv.clear((run_a + run_b) / 2, z0, 62)
    lv.start(Pose(x0, z0 + h - r - 22, 180))
    lv.spawn_points(lv.player_track(22, 4))
    lv.trees(16)
    # Every body of the train can run on walls, and starts upright.
    for body in ("Train", "Wagon1", "Wagon2", "Wagon3"):
        lv.train.setdefault("set", {}).update({f"{body}:TrainRotationalCorrector.AntiGravMode": True,
                                               f"{body}:TrainRotationalCorrector.normalMode": True})
    return lv


def scene12():
    lv = Level("Scene12", "valley", size=(260, 250), centre=(30, 0))
    # The star: a four-way switch fans the line out into four lanes, and a second one facing
    # back gathers them again. Both take the same route at start, so whichever lane the pair
    # sets, the network is one closed loop; pickups lie only where every route passes.
    half = 55
    hub = Pose(0, -half, 0)
    ends = lv.layout.turtle(hub, prefix="Star").switch4("StarHub", onoff1=2)
    gather = hub.moved(2 * half).reversed()
    back = lv.layout.turtle(gather, prefix="Star").switch4("StarGather", onoff1=2, mirror=True)
    for lane, (t, meet) in enumerate(zip(ends, back)):
        heading = (t.pose.heading + 180) % 360 - 180
        out = 14 if abs(heading) > 20 else 18
        t.straight(out).arc(35, -heading)
        t.straight(2 * (half - (t.pose.z - hub.z)))
        t.arc(35, -heading).straight(out)
        t.expect(meet.pose.reversed(), f"star lane {lane + 1}")
    # Round the east: a three-way switch with two spurs and a siding, which the button sets.
    east_side = 2 * half + 10
    t = lv.layout.turtle(gather.reversed())
    t.straight(5).arc(35, 90).straight(50).arc(35, 90).straight(25)
    t = spur_switch3(lv, t, "EastSwitch", 22, 22, stops=("EastStopOuter", "EastStopInner"),
                     box=([0, 1, 25], [26, 3, 52]), guard="EastSwitchGuard")
    t.straight(east_side - 25 - 10 - 10 - 30)
    t = siding_switch2(lv, t, "SouthSiding", 26)
    t.straight(30).arc(35, 90).straight(50).arc(35, 90).straight(5)
    t.expect(hub, "the loop round the star")
    lv.start(Pose(70, half + 40, 90))
    lv.spawn_points(lv.player_track(22, 4))
    lv.add({"name": "Centre", "children": [box("Star", [0, 1, 0], [4, 2, 4], "#FFD60A", rotation=[0, 45, 0])]})
    lv.clear(0, 0, 40)
    lv.trees(24)
    return lv


def scene13():
    lv = Level("Scene13", "night")
    corners = loop(lv, -90, -70, 180, 140, 30, {2: [(50, "switch2", "StormSwitch", 26, None)]})
    lv.add({"name": "Storm", "components": [{"type": "RandomSkybox", "skyboxes": ["sky_dusk", "sky_day"]}]})
    lamps(lv, beside(lv.player_track(40, 8), -4), duration=0.5)
    lv.start(corners[1].moved(22))
    lv.spawn_points(lv.player_track(22, 4))
    # Weapons that wake up as the storm goes on: towers rising one at a time from a quarter of a
    # minute on, a bomber out of the clouds after a minute, and the train's missiles, switched on
    # a moment after the start, for the towers.
    towers(lv, [(-40, -56), (40, 56), (72, -40)], kinds=("tower1",), reach=25, clear=6)
    planes(lv, [(130, 35, -110)], [60])
    missiles(lv)
    lv.trees(30)
    return lv


def scene14():
    lv = Level("Scene14", "village")
    corners = loop(lv, -100, -75, 200, 150, 30, {
        0: [(40, "switch2", "YardSiding", None, 26)],
        2: [(15, "switch3", "YardSpurs", 22, 22)]})
    # The yard inside the loop: a line with a switch into a siding and three shunters, which
    # turn back when they meet, at the buffer stops, and at the switch's skull guards while
    # another one holds the switch. It crosses nothing (shunters turned back on a crossing, or
    # run into the player's wagons there, have left their line), and its buffer stops are far
    # enough from the loop that a shunter running at one never looks like it is coming across.
    straight, branch = yard_switch(lv, Pose(0, -10, 0), "YardSwitch", "Tracks")
    lv.layout.turtle(Pose(0, -40, 0), prefix="Yard").straight(30)
    straight.straight(40)
    branch.arc(30, 30).straight(20)
    for stop, pose in (("YardStopSouth", Pose(0, -37, 180)), ("YardStopNorth", straight.pose.moved(-3)),
                       ("YardStopSiding", branch.pose.moved(-3))):
        lv.layout.turtle(pose).buffer_stop(stop)
    shunter(lv, "YardTrainSouth", Pose(0, -30, 0))
    shunter(lv, "YardTrainNorth", Pose(0, 30, 180))
    shunter(lv, "YardTrainSiding", Pose(branch.pose.x, 30, 180))
    # The enemy train that the player meets: its own line across the loop.
    enemy_line(lv, "EnemyLine", 50, -105, 0, 210, 120, train_heading=180)
    lv.start(corners[1].moved(22))
    lv.spawn_points(p for p in lv.player_track(22, 4) if abs(p.x - 50) > 12)
    lv.clear(-4, 0, 30)
    lv.trees(28)
    return lv


def scene15():
    lv = Level("Scene15", "hill", size=(240, 240))
    corners = loop(lv, -105, -105, 210, 210, 35, {2: [(60, "switch3", "HighSwitch", 24, -30)]})

    def bump(v, centre, half, top):
        return top * math.cos(math.pi / 2 * (v - centre) / half) ** 2 if abs(v - centre) < half else 0.0

    def track_height(x, z):
        # A hill on the south side and a lower one on the west side, north of the gorge.
        return bump(x, 20, 30, 5) if z < -60 else bump(z, 38, 15, 3) if x < -60 else 0.0

    def gorge(z):
        return -9 * math.cos(math.pi / 2 * z / 16) ** 2 if abs(z) < 16 else 0.0

    def hills(x, z):
        h = gorge(z)
        for hx, hz, top, rad in ((-30, 40, 12, 22), (35, -35, 9, 20), (30, 45, 7, 16), (-45, -40, 8, 16),
                                 (-95, 70, 10, 20), (95, -70, 9, 18)):
            dd = ((x - hx) ** 2 + (z - hz) ** 2) / rad ** 2
            if dd < 1:
                h += top * (1 - dd) ** 2
        if z > 110 and x < -47:  # a drop beyond the open end of the spur
            h -= 12 * min(1.0, (-47 - x) / 4)
        return h

    under = lift_track(lv, track_height)
    # The spur off the switch's right arm ends at the edge of the drop; the gorge stays open under
    # the bridges.
    ground = heightfield_ground(lv, hills, under, keep=lambda x, z: abs(z) > 14 and not (z > 110 and x < -45))
    for side, x in (("East", 105), ("West", -105)):
        gap_bridge(lv, f"Bridge{side}", (x, -14), (x, 14), 0)
    lv.start(corners[0].moved(22))
    lv.spawn_points(p for p in lv.player_track(24, 4) if abs(p.z) > 16 and track_height(p.x, p.z) == 0)
    lv.trees(24)
    for tree in lv.scenery:
        tree["position"][1] = round(ground(tree["position"][0], tree["position"][2]), 2)
    return lv


def scene16():
    lv = Level("Scene16", "fortress")
    corners = loop(lv, -90, -90, 180, 180, 30, {0: [(60, "switch3", "GateSwitch", 22, None)]})
    enemy_line(lv, "EnemyLine", 0, -105, 0, 210, 100)
    lv.add({"name": "Keep", "children": [box("Wall", [0, 4, 30], [40, 8, 4], "#8D8D8D"),
                                         box("Tower", [0, 7, 30], [8, 14, 8], "#7A7A7A")]})
    lv.clear(0, 30, 24)
    # The fortress's ring: a tower inside every side of the loop, clear of the enemy's line.
    towers(lv, [(67, 0), (20, 67), (-67, 0), (-20, -67)])
    # It waits off the table, beyond the reach of the train's guns.
    plane(lv, "EnemyPlane", -40, 40, 170, 170, 40)
    lv.start(corners[3].moved(22))
    lv.spawn_points(p for p in lv.player_track(22, 4) if abs(p.x) > 10)
    lv.trees(20)
    return lv


def scene17():
    lv = Level("Scene17", "fortress")
    corners = loop(lv, -80, -80, 160, 160, 30)
    # Towers inside the walls, further from the line than the train's guns carry but not their
    # own: the robot walks over and takes them.
    targets = towers(lv, [(-44, 0), (44, 0), (0, 44), (0, -44)], kinds=("tower1",), reach=42, walk_round=True, clear=6)
    lv.robot([])  # no posts: the towers are the robot's targets
    lv.robot_targets += [{"ref": t} for t in targets]
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        lv.obstacle(box(f"Bastion{i}", [30 * math.cos(a), 3, 30 * math.sin(a)], [10, 6, 10], "#8D8D8D"))
    lv.clear(0, 0, 50)
    lv.start(corners[0].moved(22))
    lv.spawn_points(lv.player_track(22, 4))
    lv.trees(20)
    return lv


def scene18():
    lv = Level("Scene18", "meadow", size=(236, 236))
    corners = loop(lv, -105, -105, 210, 210, 35, {
        0: [(40, "switch3", "GrandSouth", 24, 24)],
        1: [(40, "switch2", "GrandEast", None, 26)],
        2: [(40, "switch3", "GrandNorth", 24, -30)],
        3: [(50, "switch2", "GrandWest", 26, None)]})
    road_circle(lv, "Road", 50, -105, 20, cars=(30, 210))
    crossing(lv, "CrossingWest", 30, -105, 90, -1)
    crossing(lv, "CrossingEast", 70, -105, 90, -1)
    enemy_line(lv, "EnemyLine", 20, -118, 0, 236, 150)
    bridge(lv, "LiftingBridge", Pose(20, 40, 0))
    lv.start(corners[3].moved(22))
    lv.spawn_points(p for p in lv.player_track(22, 4) if abs(p.x - 20) > 10 and not (p.z < -90 and 20 < p.x < 80))
    lv.clear(50, -105, 26)
    lv.trees(30)
    return lv


def scene19():
    lv = Level("Scene19", "night", size=(270, 270))
    x0, z0, w, r = -120, -120, 240, 25

    def south(t, length):
        t.straight(15)
        t = spur_switch3(lv, t, "FinalSouth", 24, -30)
        t.straight(100)
        return hairpin(t, 15, 170, 15).straight(5)

    def north(t, length):
        t.straight(20)
        main = siding_switch2(lv, t, "FinalNorth", 26, mirror=True)
        return hairpin(main.straight(95), 15, 170, 15).straight(5)

    # A deep hairpin from the south side into the east half and one from the north side into
    # the west half make the loop long enough for minutes between pickups; the enemy loop keeps
    # the middle.
    dented_loop(lv, x0, z0, w, w, r, dents=(), sides={0: south, 2: north})
    enemy_loop(lv, "EnemyLoop", -30, -130, 60, 260, 25, train_side=1, train_at=80)
    road_circle(lv, "Road", 120, 0, 24, cars=(30, 150, 270))
    crossing(lv, "CrossingNorth", 120, 24, 0, -1)
    crossing(lv, "CrossingSouth", 120, -24, 0, -1)
    lamps(lv, beside(lv.player_track(45, 8), -4), "#1A1A2E", "#EF233C", 0.6)
    # Every weapon: guns on the north straight, towers rising by the west and north lines, a
    # bomber after a while, and the train's missiles against the towers.
    north_side = Pose(x0 + w - r, z0 + w, 270)
    for i, offset in enumerate((35, 55)):
        gun_post(lv, f"GunPost{i}", north_side.moved(offset, -9, 180))
    towers(lv, [(-103, -40), (80, 98)], kinds=("tower1",), reach=25, clear=6)
    planes(lv, [(150, 35, -150)], [50])
    lv.start(Pose(x0 + w, 60, 0))
    missiles(lv)
    lv.spawn_points(p for p in lv.player_track(22, 4)
                    if not (-40 < p.x < 40 and abs(p.z) > 110) and not (p.x > 95 and abs(p.z) < 30))
    lv.clear(120, 0, 30)
    lv.trees(26)
    return lv


def scene20():
    lv = Level("Scene20", "party", size=(236, 236))
    # A celebration ride: round the table and twice down into the middle between the balloons.
    dented_loop(lv, -105, -105, 210, 210, 25, dents=((2, 40, 110), (2, -40, 110)), dent_r=15)
    lv.start(Pose(-30, -105, 90))
    lv.spawn_points(lv.player_track(20, 3))
    lv.add({"name": "Balloons", "children": [
        box(f"Balloon{i}", [math.cos(i) * 14, 6 + (i % 3), -40 + math.sin(i) * 14], [2, 2.6, 2],
            ["#FF5D8F", "#FFD60A", "#4CC9F0", "#80ED99"][i % 4], mesh="sphere") for i in range(8)]})
    lv.trees(34)
    return lv


LEVELS = {f.__name__.replace("scene", "Scene"): f for f in (
    scene0, scene1, scene2, scene3, scene4, scene5, scene6, scene7, scene8, scene9, scene10, scene11, scene12, scene13,
    scene14, scene15, scene16, scene17, scene18, scene19, scene20)}


def main(argv):
    names = argv[1:] or sorted(LEVELS, key=lambda n: int(n[5:]))
    for name in names:
        if name not in LEVELS:
            sys.exit(f"make_levels: no level {name}")
        lv = LEVELS[name]()
        path = os.path.join(ASSETS, "scenes", name + ".json")
        with open(path, "w") as f:
            json.dump(lv.scene(), f, indent=1)
            f.write("\n")
        print(f"wrote {os.path.relpath(path, ROOT)}")


if __name__ == "__main__":
    main(sys.argv)
