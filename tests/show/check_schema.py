#!/usr/bin/env python3
"""docs/show.schema.json against the show files Kinewipe reads: the example
show is valid, and each kind of bad cue the reader refuses the schema refuses
too (all but the duplicate number, which no JSON Schema can say)."""
import copy
import json
import sys

import jsonschema

source = sys.argv[1]
schema = json.load(open(f"{source}/docs/show.schema.json"))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
example = json.load(open(f"{source}/examples/show.json"))

failures = [f"example: {e.message}" for e in validator.iter_errors(example)]


def broken(change):
    show = copy.deepcopy(example)
    change(show, show["cues"][1])
    return show


bad = {
    "another format": lambda s, c: s.update(format="qlab"),
    "version 2": lambda s, c: s.update(version=2),
    "no cues": lambda s, c: s.pop("cues"),
    "no number": lambda s, c: c.pop("number"),
    "a number as a number": lambda s, c: c.update(number=2),
    "a number with a slash": lambda s, c: c.update(number="2/3"),
    "input 4": lambda s, c: c.update(line_a=4),
    "input 0": lambda s, c: c.update(line_b=0),
    "input 1.5": lambda s, c: c.update(line_b=1.5),
    "motion 23": lambda s, c: c.update(motion=23),
    "random size 101": lambda s, c: c["scroll"].update(random_size=101),
    "hold 7": lambda s, c: c["scroll"].update(random_hold=7),
    "speed 9": lambda s, c: c["scroll"].update(system_duration=9),
    "shape 21": lambda s, c: c["scroll"].update(rotation_shape=21),
    "rotation size 4": lambda s, c: c["scroll"].update(rotation_size=4),
    "pre-wait below 0": lambda s, c: c.update(prewait_s=-1),
    "continue unknown": lambda s, c: c.update(**{"continue": "sometimes"}),
    "name not text": lambda s, c: c.update(name=5),
}
for name, change in bad.items():
    if validator.is_valid(broken(change)):
        failures.append(f"{name}: the schema takes it")

kept = broken(lambda s, c: (s.update(venue="Hall B"), c.update(light_cue=14.5)))
if not validator.is_valid(kept):
    failures.append("unknown fields: the schema refuses them")

for failure in failures:
    print(failure)
print(f"{len(bad) + 2 - len(failures)} of {len(bad) + 2} checks passed")
sys.exit(1 if failures else 0)
