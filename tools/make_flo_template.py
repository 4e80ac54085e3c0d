#!/usr/bin/python3
"""Writes the fluorescence model's dialog template 1021 into resources/ (offline; the build embeds
the file it wrote).

    tools/make_flo_template.py resources/

The template holds all 184 controls of the buffer, laid out as the dialog's frames: fluorophores
with their reset times, instrument terms, three continuous segments, the discrete species, the
total-fluorophore constraint and the regularisation row. Column titles alternate between two
lines so that long titles need not widen their columns."""
import sys

L = []


def ctl(kind, cid, text, x, y, w, h, flags=""):
    L.append(('%s %d "%s" %d %d %d %d %s' % (kind, cid, text, x, y, w, h, flags)).rstrip())


def static(text, x, y, w):
    ctl("static", -1, text, x, y, w, 8)


def edit(cid, x, y, w=36):
    ctl("edit", cid, "", x, y, w, 10)


def check(cid, text, x, y, w):
    ctl("check", cid, text, x, y, w, 10)


def group(text, x, y, w, h):
    ctl("group", -1, text, x, y, w, h)


def gen():
    L.append("# The fluorescence multi-component model: all 184 controls of its buffer.")
    L.append('dialog "Parameters for Fluorescence Monochromatic Multi-Component Continuous/Discrete '
             'Distribution Model" 686 399')
    # Fluorophores: in use, xt, rate (fit), steady state (fit), reset, recovery 1..4 (fit), all
    # same from .. to #, exponential.
    A, B = 6, 15  # the two lines of column titles
    static("xt [count/nM]", 82, A, 56)
    static("rate constant [1/hour]", 122, B, 96)
    static("steady state [fract}", 174, A, 84)
    static("reset", 224, B, 24)
    static("recovery #1", 256, A, 50)
    static("[fract 1= 100%]", 256, B, 66)
    static("recovery #2 [fract]", 310, A, 84)
    static("recovery #3 [fract]", 364, B, 84)
    static("recovery #4 [fract]", 418, A, 84)
    rows = {
        1: dict(use=820, xt=777, fitrate=822, rate=779, fitss=1026, ss=621, reset=821,
                fits=[633, 632, 631, 630], levels=[778, 758, 755, 752], same=667, sfrom=669,
                sto=670, expo=1029),
        2: dict(use=823, xt=780, fitrate=825, rate=782, fitss=1027, ss=641, reset=824,
                fits=[653, 652, 651, 650], levels=[781, 759, 756, 753], same=679, sfrom=681,
                sto=682, expo=1030),
        3: dict(use=826, xt=783, fitrate=828, rate=785, fitss=1028, ss=763, reset=827,
                fits=[663, 662, 661, 660], levels=[784, 760, 757, 754], same=776, sfrom=668,
                sto=680, expo=1031),
    }
    for f in (1, 2, 3):
        r = rows[f]
        y = 26 + 14 * (f - 1)
        check(r["use"], "fluorophore #%d" % f, 8, y, 72)
        edit(r["xt"], 82, y)
        check(r["fitrate"], "", 122, y, 10)
        edit(r["rate"], 134, y)
        check(r["fitss"], "", 174, y, 10)
        edit(r["ss"], 186, y)
        check(r["reset"], "", 228, y, 10)
        for k in range(4):
            x = 256 + 54 * k
            check(r["fits"][k], "", x, y, 10)
            edit(r["levels"][k], x + 12, y)
        check(r["same"], "all same from", 472, y, 64)
        edit(r["sfrom"], 538, y, 22)
        static("to #", 562, y + 1, 18)
        edit(r["sto"], 582, y, 22)
        check(r["expo"], "exponential", 608, y, 58)
    static("reset times [sec]", 186, 71, 70)
    for k, cid in enumerate([623, 643, 761, 762]):
        edit(cid, 268 + 54 * k, 70)
    group("", 4, 2, 670, 84)
    # Instrument terms.
    y = 100
    check(1023, "", 8, y, 10)
    static("laser drift [%/hour]", 20, y + 1, 80)
    edit(620, 102, y)
    check(1024, "", 150, y, 10)
    static("radial mag grad [1/cm]", 162, y + 1, 90)
    edit(640, 254, y)
    check(1025, "", 302, y, 10)
    static("cone diameter [cm]", 314, y + 1, 74)
    edit(622, 390, y)
    static("convolution radius  [cm]", 440, y + 1, 100)
    edit(642, 542, y)
    group("", 4, 90, 670, 26)
    # Continuous segments.
    segs = [
        (809, 601, 602, 603, 604, 807, 605, 606, [811, 812, 813],
         [[770, 771, 772], [773, 774, 775], [789, 790, 791]], [118, 119, 120]),
        (810, 607, 608, 609, 610, 808, 611, 612, [814, 815, 816],
         [[792, 793, 794], [795, 796, 797], [798, 799, 800]], [121, 122, 123]),
        (836, 829, 830, 831, 832, 835, 833, 834, [846, 847, 848],
         [[837, 838, 839], [840, 841, 842], [843, 844, 845]], [124, 125, 126]),
    ]
    for j, (on, res, smin, smax, lin, log, ff0, fit, sig, stoich, pp) in enumerate(segs):
        top = 120 + 78 * j
        static("resolution", 56, top + 10, 40)
        static("s min", 96, top + 10, 36)
        static("s max", 136, top + 10, 36)
        static("frictional ratio", 240, top + 10, 64)
        y = top + 20
        check(on, "segment %d" % (j + 1), 8, y, 46)
        edit(res, 56, y)
        edit(smin, 96, y)
        edit(smax, 136, y)
        ctl("radio", lin, "linear", 176, y, 36, 10, "group")
        ctl("radio", log, "log", 212, y, 26, 10)
        edit(ff0, 240, y, 30)
        check(fit, "fit ff0", 274, y, 40)
        for c in range(3):
            static("fluoro %d" % (c + 1), 60 + 40 * c, top + 33, 36)
        for k in range(3):
            y = top + 42 + 11 * k
            check(sig[k], "signal %d" % (k + 1), 8, y, 48)
            for c in range(3):
                edit(stoich[k][c], 60 + 40 * c, y)
            check(pp[k], "PP", 180, y, 24)
        group("continuous ", 4, top, 314, 76)
    # Discrete species.
    check(853, "discrete species spectra in muliples of fluorophore xt", 326, 128, 236)
    check(854, "(* except constant #1)", 566, 128, 104)
    for i in range(4):
        x = 326 + 86 * i
        check(626 + i, "species 1 (*)" if i == 0 else "species %d" % (i + 1), x, 142, 80)
        check(646 + i, "M%d" % (i + 1), x, 156, 24)
        edit(616 + i, x + 26, 156, 52)
        check(656 + i, "S%d" % (i + 1), x, 170, 24)
        edit(636 + i, x + 26, 170, 52)
        for f in range(3):
            static("fluo#%d" % (f + 1), x, 185 + 14 * f, 26)
            edit(740 + 3 * i + f, x + 28, 184 + 14 * f, 40)
    group("", 322, 120, 352, 108)
    # Total fluorophore concentration.
    check(634, "with total concentration prior knowledge", 326, 236, 180)
    static("integrate from s =", 326, 251, 72)
    edit(625, 400, 250)
    static("to", 440, 251, 12)
    edit(645, 454, 250)
    check(855, "penalize % defect", 510, 250, 84)
    ctl("radio", 654, "auto adjust by chisq, P", 326, 264, 120, 10, "group")
    ctl("radio", 664, "auto adjust enforce to within (%)", 326, 278, 140, 10)
    edit(644, 470, 278)
    for f in range(3):
        static("total fluorophore #%d [uM]" % (f + 1), 326, 295 + 14 * f, 104)
        edit(764 + f, 432, 294 + 14 * f, 40)
    group("", 322, 230, 352, 112)
    # Regularisation and the buttons.
    check(613, "with Tikhonov Regularization P=", 8, 360, 130)
    edit(614, 140, 360)
    check(615, "normalize distributions", 190, 360, 100)
    ctl("button", 2, "Cancel", 616, 378, 50, 14)
    ctl("button", 1, "OK", 560, 378, 50, 14, "default")


gen()
out = sys.argv[1] if len(sys.argv) > 1 else "resources/"
with open(out.rstrip("/") + "/flo_dialog_1021.txt", "w") as fh:
    fh.write("\n".join(L) + "\n")
