"""Track laying for level scenes: a turtle that places the shared track, switch and buffer-stop
prefabs end to end, so that loops close and branches meet where the geometry says.

Poses are (x, z, heading) on the ground plane; heading is the yaw in degrees, 0 along +z and 90
along +x, as the engine's rotations read. Every piece starts where the previous one ended.
"""
import math

# The arms of the shared switch prefabs, as their prefab files lay them out.
SWITCH2_STRAIGHT = 10.0
SWITCH2_BRANCH = (30.0, -30.0)  # radius, angle: the branch leaves to the left
SWITCH3_STRAIGHT = 10.0
SWITCH3_LEFT = (25.0, -35.0)
SWITCH3_RIGHT = (25.0, 35.0)
SWITCH4_ARMS = ((25.0, -40.0), (50.0, -14.0), (50.0, 14.0), (25.0, 40.0))  # radius, angle; left to right


def _r(v):
    return round(v, 4) + 0.0  # no "-0.0" in the files


class Pose:
    __slots__ = ("x", "z", "heading")

    def __init__(self, x=0.0, z=0.0, heading=0.0):
        self.x, self.z, self.heading = float(x), float(z), float(heading) % 360.0

    def forward(self):
        h = math.radians(self.heading)
        return math.sin(h), math.cos(h)

    def right(self):
        h = math.radians(self.heading)
        return math.cos(h), -math.sin(h)

    def moved(self, ahead, across=0.0, turn=0.0):
        """The pose `ahead` metres forward and `across` metres to the right, turned by `turn`."""
        fx, fz = self.forward()
        rx, rz = self.right()
        return Pose(self.x + fx * ahead + rx * across, self.z + fz * ahead + rz * across,
                    self.heading + turn)

    def after_arc(self, radius, angle):
        a = math.radians(abs(angle))
        side = 1.0 if angle > 0 else -1.0
        return self.moved(radius * math.sin(a), side * radius * (1 - math.cos(a)), angle)

    def reversed(self):
        return Pose(self.x, self.z, self.heading + 180.0)

    def close_to(self, other, tol=1e-3):
        dh = (self.heading - other.heading + 180.0) % 360.0 - 180.0
        return abs(self.x - other.x) < tol and abs(self.z - other.z) < tol and abs(dh) < 1e-2

    def position(self, y=0.0):
        return [_r(self.x), _r(y), _r(self.z)]

    def rotation(self):
        h = self.heading if self.heading <= 180.0 else self.heading - 360.0
        return [0, _r(h), 0]

    def __repr__(self):
        return f"Pose({self.x:.3f}, {self.z:.3f}, {self.heading:.2f})"


class Layout:
    """Collects the pieces of one network; `objects()` gives them as scene objects."""

    def __init__(self, name="Tracks"):
        self.name = name
        self.pieces = []
        self._count = {}
        self.runs = []  # (prefix, start pose, radius, angle or length): plain track, to place things on

    def _name(self, base):
        n = self._count.get(base, 0)
        self._count[base] = n + 1
        return f"{base}{n}"

    def add(self, obj):
        self.pieces.append(obj)
        return obj

    def piece(self, name):
        return next(p for p in self.pieces if p["name"] == name)

    def turtle(self, pose, prefix="Track"):
        return Turtle(self, pose, prefix)

    def objects(self):
        return {"name": self.name, "children": self.pieces}

    def along(self, spacing, margin=0.0, prefix=None):
        """Poses every `spacing` metres along the plain track (laid by turtles of that prefix, or
        all), `margin` metres clear of each piece's ends (switches and joints)."""
        out = []
        for laid_by, start, radius, amount in self.runs:
            if prefix is not None and laid_by != prefix:
                continue
            length = abs(math.radians(amount)) * radius if radius else amount
            d = margin
            while d <= length - margin + 1e-6:
                if radius:
                    a = math.copysign(math.degrees(d / radius), amount)
                    out.append(start.after_arc(radius, a))
                else:
                    out.append(start.moved(d))
                d += spacing
        return out


class Turtle:
    def __init__(self, layout, pose, prefix="Track"):
        self.layout, self.pose, self.prefix = layout, pose, prefix

    def _track(self, sets):
        return self.layout.add({"name": self.layout._name(self.prefix), "prefab": "track",
                                "position": self.pose.position(), "rotation": self.pose.rotation(),
                                "set": sets})

    def straight(self, length):
        if length > 1e-6:
            self._track({":Rail.length": _r(length)})
            self.layout.runs.append((self.prefix, self.pose, 0.0, length))
            self.pose = self.pose.moved(length)
        return self

    def arc(self, radius, angle):
        """Turns right for a positive angle, left for a negative one."""
        self._track({":Rail.length": 0, ":Rail.radius": _r(radius), ":Rail.angle": _r(angle)})
        self.layout.runs.append((self.prefix, self.pose, radius, angle))
        self.pose = self.pose.after_arc(radius, angle)
        return self

    def buffer_stop(self, name=None):
        self.layout.add({"name": name or self.layout._name("BufferStop"), "prefab": "buffer_stop",
                         "position": self.pose.position(), "rotation": self.pose.rotation()})
        return self

    def switch2(self, name, mirror=False, onoff1=None, extra_children=()):
        """A two-way switch facing the way of travel. Returns (straight, branch) turtles; the
        branch leaves to the left, or to the right when mirrored."""
        radius, angle = SWITCH2_BRANCH
        if mirror:
            angle = -angle
        obj = {"name": name, "prefab": "switch2", "position": self.pose.position(),
               "rotation": self.pose.rotation(), "set": {}}
        if mirror:
            obj["set"]["Arm2:Rail.angle"] = angle
        if onoff1 is not None:
            obj["set"][":AnimatedSwitch2way.onoff1"] = onoff1
        if not obj["set"]:
            del obj["set"]
        if extra_children:
            obj["children"] = list(extra_children)
        self.layout.add(obj)
        straight = Turtle(self.layout, self.pose.moved(SWITCH2_STRAIGHT), self.prefix)
        branch = Turtle(self.layout, self.pose.after_arc(radius, angle), self.prefix)
        return straight, branch

    def switch3(self, name, onoff1=None):
        """A three-way switch: returns (left, straight, right) turtles."""
        obj = {"name": name, "prefab": "switch3", "position": self.pose.position(),
               "rotation": self.pose.rotation()}
        if onoff1 is not None:
            obj["set"] = {":AnimatedSwitch3way.onoff1": onoff1}
        self.layout.add(obj)
        left = Turtle(self.layout, self.pose.after_arc(*SWITCH3_LEFT), self.prefix)
        straight = Turtle(self.layout, self.pose.moved(SWITCH3_STRAIGHT), self.prefix)
        right = Turtle(self.layout, self.pose.after_arc(*SWITCH3_RIGHT), self.prefix)
        return left, straight, right

    def switch4(self, name, onoff1=None, mirror=False):
        """A four-way switch, set once at start: returns the turtles at the ends of Arm1 to Arm4,
        left to right. Mirrored, the arms turn the other way, so that a second switch facing
        back at this one with the same onoff1 takes the same route."""
        obj = {"name": name, "prefab": "switch4", "position": self.pose.position(),
               "rotation": self.pose.rotation(), "set": {}}
        ends = []
        for i, (radius, angle) in enumerate(SWITCH4_ARMS):
            if mirror:
                angle = -angle
                obj["set"][f"Arm{i + 1}:Rail.angle"] = angle
            ends.append(Turtle(self.layout, self.pose.after_arc(radius, angle), self.prefix))
        if onoff1 is not None:
            obj["set"][":AnimatedSwitch4way.onoff1"] = onoff1
        if not obj["set"]:
            del obj["set"]
        self.layout.add(obj)
        return ends

    def fork(self):
        return Turtle(self.layout, Pose(self.pose.x, self.pose.z, self.pose.heading), self.prefix)

    def expect(self, pose, what="the loop"):
        if not self.pose.close_to(pose):
            raise ValueError(f"{what} does not close: ended at {self.pose}, expected {pose}")
        return self
