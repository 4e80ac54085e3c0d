#!/usr/bin/python3
"""Writes the dialog templates of the parameter dialogs into resources/ (offline; the build
embeds the files it wrote).

    tools/make_dialog_templates.py resources/

xp_dialog_base.txt   every control the experiment buffer binds, hidden and disabled
xp_dialog_NNN.txt    one experiment template: its title, size, the controls it shows (with their
                     captions, greyed ones disabled, radio groups), its labels and OK/Cancel; the
                     program adds the base's controls that a template does not show
lamm_dialog_880.txt  the Lamm equation options

Each template is described below as rows of items; an item names a buffer field (by number) or a
label, and items of fields a template does not show drop out. Rows are laid out top to bottom,
their items left to right, sized by their texts (a dialog unit is a quarter of the average
character width across and an eighth of the line height down).
"""
import os
import sys

# ---- The experiment buffer: field number -> (control id, kind) ----
IDS = [473, 474, 475, 476, 468, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 469,
       470, 471, 344, 345, 346, 347, 472, 477, 479, 673, 674, 675, 676, 677, 678, 689, 690, 691,
       736, 737, 738, 881, 885, 886, 887, 888, 889, 890, 891, 892, 894, 895, 896, 897, 898, 899,
       900, 901, 938, 939, 953, 954, 162, 163, 902, 903, 904, 970, 177, 178, 179, 180, 181, 378,
       182, 183, 184, 185, 186, 379, 187, 188, 189, 190, 191, 380, 192, 193, 194, 195, 196, 381,
       486, 487, 488, 489, 491, 493, 492, 494]
EDITS = {1, 2, 5, 6, 8, 9, 10, 11, 12, 18, 19, 20, 21, 25, 26, 27, 29, 31, 33, 34, 37, 45, 48,
         62, 63, 64, 65, 66, 73, 74, 75, 76, 77, 78, 85, 86, 87, 88, 89, 90, 93, 94, 97, 98}
assert len(IDS) == 98


def spans(*parts):
    out = set()
    for p in parts:
        if isinstance(p, tuple):
            out |= set(range(p[0], p[1] + 1))
        else:
            out.add(p)
    return out


S_SPEC = [328, 329, 330, 351, 352, 360, 490, 554, 1011]   # spectroscopy
S_ANISO = [169, 326, 327, 353, 354, 361, 495, 555]          # anisotropy
S = S_SPEC + S_ANISO
T = [573, 893]
V = [692, 693, 399]

# Template -> (size, fields shown)
S_BASE = spans((1, 7), 13, 15, (20, 25), 27, (30, 33), 37, (45, 48))
NO_NOISE_PLOT = {13, 15}
SHOWN = {
    694: ((299, 179), spans((5, 10), 13, (20, 25), 27, 37, (41, 42))),
    692: ((293, 301), spans((1, 9), (13, 37), (45, 48), 91, 93)),
    693: ((289, 300), spans((1, 9), (13, 33), (35, 37), (45, 48), 91, 93)),
    399: ((294, 312), spans((1, 10), (13, 34), 37, 39, (45, 49), (63, 64), 91, 93)),
    695: ((303, 271), spans((1, 10), 13, 16, (20, 25), 27, (30, 33), (37, 48))),
    573: ((284, 406), spans((1, 10), (13, 33), 35, (37, 42), (45, 47), (49, 72), 75, 77, 79)),
    893: ((287, 406), spans((1, 8), 10, (13, 33), 35, (37, 42), (45, 46), (49, 72), 75, 77, 79)),
    168: ((278, 151), spans((5, 7), 13, (20, 25), (37, 40))),
    937: ((278, 182), spans((1, 3), (5, 7), (13, 14), (20, 25), 37, 45)),
    328: ((277, 251), S_BASE),
    169: ((277, 250), S_BASE - NO_NOISE_PLOT),
    329: ((278, 270), S_BASE | {67, 73, 79, 85}),
    326: ((278, 271), (S_BASE | {67, 73, 79, 85}) - NO_NOISE_PLOT),
}
S2 = S_BASE | spans((67, 68), (73, 74), (79, 80), (85, 86))
S3 = S_BASE | spans((67, 69), (73, 75), (79, 81), (85, 87))
S6 = S_BASE | spans((67, 90))
SM = S_BASE | spans(67, (69, 70), (72, 73), (75, 76), (78, 79), (81, 82), (84, 85), (87, 88), 90)
S8 = S_BASE | spans((67, 98))
SHOWN.update({
    330: ((277, 270), S2), 327: ((277, 271), S2 - NO_NOISE_PLOT),
    351: ((277, 270), S2), 353: ((277, 271), S2 - NO_NOISE_PLOT),
    1011: ((282, 278), S3), 360: ((285, 278), S3), 361: ((277, 284), S3 - NO_NOISE_PLOT),
    352: ((281, 327), S6), 354: ((278, 324), S6 - NO_NOISE_PLOT),
    554: ((280, 296), SM), 555: ((283, 302), SM - NO_NOISE_PLOT),
    490: ((287, 361), S8), 495: ((287, 361), S8 - NO_NOISE_PLOT),
})
assert len(SHOWN) == 26

GREYED = {t: {27} for t in S}
GREYED[693] = {14, 15, 35, 36}

# Captions of check boxes and radio buttons: field -> [(templates, caption)]
CAPTIONS = {
    3: [(V + [695], "extinction coefficient A"), (T, "local incomptent A"), (S, "component A"),
        ([937], "surface conc. A")],
    4: [(V + [695], "extinction coefficient B"), (T, "local incompetent B"), (S, "component B")],
    7: [(None, "active")],
    13: [(V + [694], "fit baseline"), (T, "baseline"), ([168, 695, 937], "plot in log units"),
         (S_SPEC, "normalize with signal of non-interacting mixture")],
    14: [(V, "fit RI Noise"), (T, "fit"), ([937], "fit Baseline")],
    15: [(V, "fit TI Noise"), (T, "fit"), (S_SPEC, "plot signal difference")],
    16: [(V, "Meniscus"), (T, "unmixed neck"), ([695], "allow concentration correction factors")],
    17: [(V, "Bottom"), (T, "fit")],
    22: [(None, "use for sigma of MC sims:")],
    23: [(None, "use local rmsd")],
    24: [(None, "*sqrt     (N1/Nx)")],
    28: [(V, "redirect men./bot."), (T, "slope")],
    30: [(V + [695], "redirect xt A"), (T, "recalculate concs"), (S, "redirect")],
    32: [(V + [695], "redirect xt B"), (T, "use stored concs"), (S, "redirect")],
    35: [([692, 693], "TI noise rotor stretch"), (T, "cacodylate")],
    36: [([692, 693], "mass cons. w. rotor stretch")],
    38: [(T, "PBS"), ([168], "free A binds to surface (as in calibration section)"),
         ([695], "sw isotherm")],
    39: [(T, "TRIS"), ([168], "free B binds to surface (as in calibration section)"),
         ([695], "Mw isotherm"), ([399], "no backdiffusion necessary")],
    40: [(T, "HEPES"), ([168], "free C binds to surface (as in calibration section)"),
         ([695], "partial conc. isotherm")],
    41: [([694], "intensity autocorrelation g(2)-1"), (T, "imidazole"), ([695], "EPT sw fast ")],
    42: [([694], "field autocorrelation g(1)"), (T, "other"), ([695], "EPT partial conc. ")],
    43: [([695], "all complex sw")],
    44: [([695], "all complex signal fraction")],
    46: [(V + [695], "extinction coefficient C"), (T, "local incompetent C"), (S, "component C")],
    47: [(V + [695], "redirect xt C"), ([573], "delta-H loc"), (S, "redirect")],
    49: [(T, "B  into A"), ([399], "partial boundary fitting")],
    50: [(T, "A  into B")], 51: [(T, "B  into AC")], 52: [(T, "AC into B")],
    53: [(T, "BC into A")], 54: [(T, "A  into BC")], 55: [(T, "C  into AB")],
    56: [(T, "AB into C")], 57: [(T, "A  into C")], 58: [(T, "C  into A")],
    59: [(T, "B  into C")], 60: [(T, "C  into B")], 61: [(T, "BC  into AC")],
    67: [(T, "corr. factor"), (S, "AB")],
    68: [(T, "corr. factor"), ([327, 330, 360, 361], "ABB"), ([1011], "ABB/AB"),
         ([351, 353], "AC"), ([352, 354, 490, 495], "BA/AB")],
    69: [(T, "fit local"), ([1011], "ABBB/AB"), ([352, 354, 490, 495, 554, 555], "BAB"),
         ([360, 361], "BA/AB")],
    70: [(T, "fit global"), ([352, 354, 554, 555], "CB"), ([490, 495], "AC")],
    71: [(T, "fit local"), ([352, 354], "BC/CB"), ([490, 495], "CA/AC")],
    72: [(T, "fit global"), ([352, 354, 554, 555], "BCB"), ([490, 495], "CAC")],
    79: [(T, "use weighted fit"), (S, "link to xp")],
    80: [(None, "link to xp")], 81: [(None, "link to xp")], 82: [(None, "link to xp")],
    83: [(None, "link to xp")], 84: [(None, "link to xp")],
    91: [(V, "correct for HD Exchange: buffer D mol fraction"), ([490, 495], "link to xp")],
    92: [(None, "link to xp")],
    95: [(None, "BAC")], 96: [(None, "CAB/BAC")],
}

# Radio groups by template (each list is one group, in the order written).
RADIO_GROUPS = {t: [[22, 23]] for t in SHOWN}
RADIO_GROUPS[694] += [[42, 41]]
RADIO_GROUPS[695] += [[38, 39, 40, 41, 42, 43, 44]]
RADIO_GROUPS[168] += [[38, 39, 40]]
for t in T:
    RADIO_GROUPS[t] += [[30, 32], [38, 39, 40, 41, 35, 42], list(range(49, 62)), [69, 70],
                        [71, 72]]

# Rows of each template family.
def rows_sed():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("f", 13), ("f", 14), ("f", 15)],
        [("f", 16), ("f", 18), ("f", 17), ("f", 19)],
        [("f", 28), ("f", 29)],
        [("l", "v-bar (ml/g)"), ("f", 8), ("l", "buffer density (g/ml)"), ("f", 9)],
        [("l", "buffer viscosity (P)"), ("f", 10), ("l", "Temperature"), ("f", 37)],
        [("l", "Centerpiece"), ("f", 26), ("l", "Pathlength"), ("f", 27)],
        [("l", "Rotor type"), ("f", 34), ("f", 39)],
        [("f", 35), ("f", 36), ("f", 49)],
        [("l", "smin"), ("f", 64), ("l", "smax"), ("f", 63)],
        [("f", 91), ("f", 93)],
        [("l", "For Associating Systems:")],
        [("f", 3), ("f", 1), ("f", 30), ("f", 31)],
        [("f", 4), ("f", 2), ("f", 32), ("f", 33)],
        [("f", 46), ("f", 45), ("f", 47), ("f", 48)],
    ]


def rows_dls():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("f", 13), ("l", "amplitude"), ("f", 27)],
        [("l", "v-bar (ml/g)"), ("f", 8), ("l", "buffer density (g/ml)"), ("f", 9)],
        [("l", "buffer viscosity (P)"), ("f", 10), ("l", "Temperature"), ("f", 37)],
        [("f", 42), ("f", 41)],
    ]


def rows_isotherm():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("f", 13), ("f", 16)],
        [("f", 38), ("f", 39), ("f", 40)],
        [("f", 41), ("f", 42), ("f", 43)],
        [("f", 44)],
        [("l", "v-bar (ml/g)"), ("f", 8), ("l", "buffer density (g/ml)"), ("f", 9)],
        [("l", "buffer viscosity (P)"), ("f", 10), ("l", "Temperature"), ("f", 37)],
        [("l", "Pathlength"), ("f", 27)],
        [("l", "For Associating Systems:")],
        [("f", 3), ("f", 1), ("f", 30), ("f", 31)],
        [("f", 4), ("f", 2), ("f", 32), ("f", 33)],
        [("f", 46), ("f", 45), ("f", 47), ("f", 48)],
    ]


def rows_titration():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("l", "Temperature [C]"), ("f", 37), ("l", "pH"), ("f", 26)],
        [("f", 13), ("f", 8), ("f", 28), ("f", 27)],
        [("l", "cell conc [uM]"), ("f", 31), ("l", "syringe conc [uM]"), ("f", 33)],
        [("f", 30), ("f", 32), ("f", 16)],
        [("l", "cell volume [ul]"), ("f", 66), ("f", 79)],
        [("f", 67), ("f", 75), ("f", 69), ("f", 70)],
        [("f", 68), ("f", 77), ("f", 71), ("f", 72)],
        [("f", 3), ("f", 1), ("f", 14)],
        [("f", 4), ("f", 2), ("f", 15)],
        [("f", 46), ("f", 45), ("f", 17), ("l", "max"), ("f", 19)],
        [("l", "Buffer Ionization Enthalpy"), ("f", 18), ("l", "[kcal/Mol]")],
        [("l", "Buffer Ionization Heat Capacity"), ("f", 29), ("l", "[cal/(K*Mol)]")],
        [("f", 38), ("f", 39), ("f", 40), ("f", 41), ("f", 35), ("f", 42)],
        [("l", "linked salt [mM]"), ("f", 10), ("f", 47), ("f", 9)],
        [("l", "binary interaction: titration of")],
        [("f", 49), ("f", 50), ("f", 57)],
        [("f", 58), ("f", 59), ("f", 60)],
        [("l", "for ternary interactions:")],
        [("f", 51), ("f", 52), ("l", "molar ratio C/A"), ("f", 63)],
        [("f", 53), ("f", 54), ("l", "molar ratio C/B"), ("f", 64)],
        [("f", 55), ("f", 56), ("l", "molar ratio B/A"), ("f", 65)],
        [("f", 61), ("l", "molar ratio C/B"), ("f", 62)],
    ]


def rows_surface_competition():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("f", 13), ("l", "Temperature"), ("f", 37)],
        [("f", 38)],
        [("f", 39)],
        [("f", 40)],
    ]


def rows_surface_binding():
    return [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("f", 13), ("f", 14)],
        [("f", 3), ("f", 1), ("l", "Temperature"), ("f", 37)],
        [("l", "signal B/A"), ("f", 2), ("l", "signal C/A"), ("f", 45)],
    ]


SPEC_HEADINGS = {
    328: ["signal changes of complex species", "no complex for this model",
          "complex species signal changes"],
    169: ["signal changes of complex species", "no complex for this model",
          "complex species signal changes"],
    1011: ["complex macroscopic signal changes per binding interface"],
    554: ["complex species signal changes [AB = BA, CB = BC]"],
    555: ["complex species signal changes [AB = BA, CB = BC]"],
}


def rows_spectral(t):
    rows = [
        [("f", 5, "wide")],
        [("f", 6, "tall")],
        [("f", 7), ("l", "Comment"), ("f", 25, "wide")],
        [("l", "noise"), ("f", 20), ("f", 22), ("f", 21)],
        [("f", 23), ("f", 24)],
        [("l", "Temperature"), ("f", 37), ("l", "Pathlength"), ("f", 27)],
        [("f", 13)],
        [("f", 15)],
        [("l", "component molar signal increments (per cm) ")],
        [("f", 3), ("f", 1), ("f", 30), ("f", 31)],
        [("f", 4), ("f", 2), ("f", 32), ("f", 33)],
        [("f", 46), ("f", 45), ("f", 47), ("f", 48)],
    ]
    headings = SPEC_HEADINGS.get(t, ["complex species signal changes"])
    rows += [[("l", h)] for h in headings]
    groups = [(67, 73, 79, 85), (68, 74, 80, 86), (69, 75, 81, 87), (70, 76, 82, 88),
              (71, 77, 83, 89), (72, 78, 84, 90), (95, 97, 91, 93), (96, 98, 92, 94)]
    for g in groups:
        rows.append([("f", g[0]), ("f", g[1]), ("f", g[2]), ("f", g[3])])
    return rows


def rows_of(t):
    if t in V:
        return rows_sed()
    if t == 694:
        return rows_dls()
    if t == 695:
        return rows_isotherm()
    if t in T:
        return rows_titration()
    if t == 168:
        return rows_surface_competition()
    if t == 937:
        return rows_surface_binding()
    return rows_spectral(t)


def caption(t, field):
    for templates, text in CAPTIONS.get(field, []):
        if templates is None or t in templates:
            return text
    return ""


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def text_width(text):
    return (7 * len(text) + 1) // 2 + 2


def layout(items_rows, width, height):
    """Places the rows; returns [(item, x, y, w, h)] and the bottom edge."""
    margin, gap = 6, 4
    rows = [r for r in items_rows if r]
    tall_rows = sum(1 for r in rows if any(len(i) > 2 and i[2] == "tall" for i in r))
    room = height - 2 * margin - 18  # the buttons' row
    row_h = min(14, max(10, (room - 12 * tall_rows) // max(1, len(rows))))
    placed, y = [], margin
    for row in rows:
        x = margin
        tall = any(len(i) > 2 and i[2] == "tall" for i in row)
        h = row_h + (12 if tall else 0)
        for item in row:
            flags = item[2] if len(item) > 2 else ""
            if item[0] == "l":
                w = text_width(item[1])
            elif item[1] in EDITS:
                w = width - margin - x if flags in ("wide", "tall") else 40
            else:
                w = text_width(item[3]) + 12
            placed.append((item, x, y, w, h - 2))
            x += w + gap
        if x - gap > width - margin + 1:
            raise SystemExit("row too wide (%d > %d): %r" % (x - gap, width - margin, row))
        y += h
    return placed, y


def write_xp_template(out_dir, t):
    (w, h), shown = SHOWN[t]
    radios = {f for g in RADIO_GROUPS[t] for f in g}
    group_starts = {g[0] for g in RADIO_GROUPS[t]}
    rows = []
    for row in rows_of(t):
        kept = []
        for k, item in enumerate(row):
            if item[0] == "f":
                if item[1] in shown:
                    flags = item[2] if len(item) > 2 else ""
                    kept.append(("f", item[1], flags, caption(t, item[1])))
                continue
            # A label goes with the field after it (or, last in its row, the one before it);
            # a row of labels only is a heading.
            if len(row) == 1:
                kept.append(item)
                continue
            owner = row[k + 1] if k + 1 < len(row) else row[k - 1]
            if owner[0] == "f" and owner[1] in shown:
                kept.append(item)
        if kept:
            rows.append(kept)
    placed, bottom = layout(rows, w, h)
    if bottom > h - 20:
        raise SystemExit("template %d too tall: %d > %d" % (t, bottom, h - 20))
    lines = ["# Experiment parameters, template %d (the base adds the controls it hides)." % t,
             'dialog "Experimental Parameters" %d %d' % (w, h)]
    # Radio buttons first, group by group, so that each group is one run; then the rest.
    order = []
    for g in RADIO_GROUPS[t]:
        order += [p for f in g for p in placed if p[0][0] == "f" and p[0][1] == f]
    order += [p for p in placed if not (p[0][0] == "f" and p[0][1] in radios)]
    seen = set()
    for item, x, y, iw, ih in order:
        if item[0] == "l":
            lines.append("static -1 %s %d %d %d %d" % (quote(item[1]), x, y + 2, iw, ih - 2))
            continue
        f = item[1]
        assert f not in seen, (t, f)
        seen.add(f)
        flags = " disabled" if f in GREYED.get(t, ()) else ""
        if f in EDITS:
            lines.append("edit %d \"\" %d %d %d %d%s" % (IDS[f - 1], x, y, iw, ih, flags))
        else:
            kind = "radio" if f in radios else "check"
            if kind == "radio" and f in group_starts:
                flags = " group" + flags
            lines.append("%s %d %s %d %d %d %d%s" % (kind, IDS[f - 1], quote(item[3]), x, y, iw,
                                                    ih, flags))
    missing = shown - seen
    assert not missing, (t, sorted(missing))
    lines.append('button 1 "OK" %d %d 50 14 default' % (w // 2 - 56, h - 20))
    lines.append('button 2 "Cancel" %d %d 50 14' % (w // 2 + 6, h - 20))
    with open(os.path.join(out_dir, "xp_dialog_%d.txt" % t), "w") as f:
        f.write("\n".join(lines) + "\n")


def write_xp_base(out_dir):
    lines = ["# Every control of the experiment parameter buffer, in field order, hidden and",
             "# disabled: each experiment template shows the ones it uses, and the program adds",
             "# the others from here, so that every field always has a control.",
             'dialog "Experimental Parameters" 300 400']
    for f, cid in enumerate(IDS, start=1):
        kind = "edit" if f in EDITS else "check"
        lines.append('%s %d "" 0 0 1 1 hidden disabled' % (kind, cid))
    with open(os.path.join(out_dir, "xp_dialog_base.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- The Lamm equation options (template 880) ----
LAMM = [  # field: (id, kind, caption or label)
    (870, "edit", "normalized s for automatic change"), (879, "check", "shut off back-diffusion"),
    (135, "edit", "level"), (136, "check", "automatic dynamic grid size"),
    (137, "edit", "default FE grid size"), (138, "edit", "points per sigma"),
    (140, "edit", "upper limit "), (139, "edit", "lower limit"),
    (141, "radio", "times from wwt"), (957, "radio", "ramp rotor speed"),
    (142, "radio", "automatic finite element algorithm"), (873, "check", "fix timestep"),
    (143, "radio", "Claverie algorithm"), (144, "radio", "moving hat algorithm"),
    (145, "check", "automatic s_grid"), (146, "edit", ""), (147, "edit", "Fit Tolerance"),
    (872, "edit", "max dc/c"), (148, "check", "Experimental Initial Distribution"),
    (149, "edit", "when optimized"), (150, "check", "optimize time-invariant grid spacing"),
    (151, "check", "dynamically truncate grid"), (152, "edit", ""),
    (153, "check", "simulate time resolution"), (154, "check", "simulate radial resolution"),
    (155, "edit", "radial range of convolution (cm)"), (156, "edit", "scan velocity (cm/min)"),
    (874, "edit", "max relative sedimentation per step"),
    (875, "edit", "max relative chemical reaction per step"),
    (876, "check", "limit stepsize control to fitting limits"),
    (877, "edit", "correction level (1 to 3)"), (878, "check", "tesing mode"),
    (884, "check", "save intermediate results to c:\\temp"),
    (342, "check", "mulit-threaded kinetics"), (341, "check", "fix dt (sr)"),
]
LAMM_BOXES = [
    ("Finite Element Algorithm", [[11], [13], [14], [15, 16], [1], [20]]),
    ("Finite Element Spatial Discretization", [[5], [4], [6], [7], [8], [21], [22, 23]]),
    ("Temporal Discretization", [[9], [10], [12], [18]]),
    ("Backdiffusion", [[2], [3]]),
    ("Account for Finite Resolution in ABS", [[24], [27], [25], [26]]),
    ("Sedimentation/Reaction Systems", [[28], [29], [31], [30], [35], [34]]),
]


def write_lamm_template(out_dir):
    w, h = 319, 331
    lines = ["# Numerical control of the Lamm equation solution: the 35 controls of its buffer.",
             'dialog "Numerical Control of Lamm Equation Solution" %d %d' % (w, h)]
    row_h, x0 = 11, 4
    columns = [(146, LAMM_BOXES[:3]), (161, LAMM_BOXES[3:])]
    radios = {9: True, 10: False, 11: True, 13: False, 14: False}
    x = x0
    for col_w, boxes in columns:
        y = 4
        for title, rows in boxes:
            top = y
            y += 10
            for row in rows:
                cx = x + 4
                for f in row:
                    cid, kind, text = LAMM[f - 1]
                    if kind == "edit":
                        if text:
                            lw = text_width(text)
                            lines.append("static -1 %s %d %d %d %d" % (quote(text), cx, y + 2, lw,
                                                                      row_h - 3))
                            cx += lw + 2
                            if cx + 40 > x + col_w:  # a long label: its edit on the next line
                                y += row_h
                                cx = x + 16
                        lines.append("edit %d \"\" %d %d 36 %d" % (cid, cx, y, row_h - 1))
                        cx += 40
                    else:
                        flag = (" group" if radios[f] else "") if kind == "radio" else ""
                        cw = text_width(text) + 10
                        lines.append("%s %d %s %d %d %d %d%s" % (kind, cid, quote(text), cx, y,
                                                                cw, row_h - 1, flag))
                        cx += cw + 4
                    if cx - 4 > x + col_w:
                        raise SystemExit("lamm row too wide: %r" % row)
                y += row_h
            lines.append("group -1 %s %d %d %d %d" % (quote(title), x, top, col_w, y - top + 2))
            y += 6
        x += col_w + 4
    y = h - 48
    for f in (33, 32):
        cid, kind, text = LAMM[f - 1]
        lines.append("check %d %s %d %d %d %d" % (cid, quote(text), x0, y, text_width(text) + 12,
                                                  row_h - 1))
        y += row_h
    for f in (17, 19):
        cid, kind, text = LAMM[f - 1]
        if kind == "edit":
            lines.append("static -1 %s %d %d %d %d hidden disabled" % (quote(text), 200, h - 46,
                                                                       60, 8))
            lines.append("edit %d \"\" %d %d 36 10 hidden disabled" % (cid, 262, h - 48))
        else:
            lines.append("check %d %s %d %d 100 10 hidden disabled" % (cid, quote(text), 160,
                                                                       h - 36))
    lines.append('button 1 "OK" %d %d 50 14 default' % (w // 2 - 56, h - 20))
    lines.append('button 2 "Cancel" %d %d 50 14' % (w // 2 + 6, h - 20))
    with open(os.path.join(out_dir, "lamm_dialog_880.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "resources"
    write_xp_base(out_dir)
    for t in sorted(SHOWN):
        write_xp_template(out_dir, t)
    write_lamm_template(out_dir)


if __name__ == "__main__":
    main()
