#!/usr/bin/python3
"""Writes the templates of the global parameter dialog into resources/ (offline; the build embeds
the files it wrote).

    tools/make_param_templates.py resources/

param_dialog_base.txt  every control of the 115-field buffer, hidden and disabled, radio pairs
                       grouped; the program adds the base's controls that a template does not show
param_dialog_NNN.txt   one template: its title, the controls it shows (captions, greyed ones
                       disabled, both buttons of a radio pair), its labels and OK/Cancel

A template is described as rows of items laid out left to right and sized by their texts (a
dialog unit is a quarter of the average character width across and an eighth of the line height
down).
"""
import os
import sys

# The buffer: field name, control id, kind, in field order.
FIELDS = [
    ("comp1Ch", 401, "check"),
    ("c1Ch", 402, "check"),
    ("d1Ch", 403, "check"),
    ("s1Ch", 404, "check"),
    ("c1Edit", 405, "edit"),
    ("d1Edit", 406, "edit"),
    ("s1Edit", 407, "edit"),
    ("comp2Ch", 408, "check"),
    ("c2Ch", 409, "check"),
    ("d2Ch", 410, "check"),
    ("s2Ch", 411, "check"),
    ("c2Edit", 412, "edit"),
    ("d2Edit", 413, "edit"),
    ("s2Edit", 414, "edit"),
    ("comp3Ch", 415, "check"),
    ("c3Ch", 416, "check"),
    ("d3Ch", 417, "check"),
    ("s3Ch", 418, "check"),
    ("c3Edit", 419, "edit"),
    ("d3Edit", 420, "edit"),
    ("s3Edit", 421, "edit"),
    ("comp4Ch", 422, "check"),
    ("c4Ch", 423, "check"),
    ("d4Ch", 424, "check"),
    ("s4Ch", 425, "check"),
    ("c4Edit", 426, "edit"),
    ("d4Edit", 427, "edit"),
    ("s4Edit", 428, "edit"),
    ("xinitCh", 429, "radio"),
    ("constinitCh", 430, "radio"),
    ("timederivCh", 431, "check"),
    ("rinoiseCh", 455, "check"),
    ("baselineCh", 432, "check"),
    ("blEdit", 433, "edit"),
    ("meniscusCh", 434, "check"),
    ("mnEdit", 435, "edit"),
    ("bottomCh", 436, "check"),
    ("boEdit", 437, "edit"),
    ("toEdit", 438, "edit"),
    ("grEdit", 439, "edit"),
    ("mxEdit", 440, "edit"),
    ("claverieCh", 441, "radio"),
    ("adapgridCh", 442, "check"),
    ("sgridEdit", 443, "edit"),
    ("sgridCh", 444, "radio"),
    ("autosgridCh", 445, "check"),
    ("fixeddtCh", 446, "check"),
    ("locBaselineCh", 447, "radio"),
    ("globBaselineCh", 448, "radio"),
    ("locBottomCh", 449, "radio"),
    ("globBottomCh", 450, "radio"),
    ("locMeniscusCh", 451, "radio"),
    ("globMeniscusCh", 452, "radio"),
    ("locConcCh", 453, "radio"),
    ("globConcCh", 454, "radio"),
    ("filenameEdit", 478, "edit"),
    ("filenameEdit2", 672, "edit"),
    ("XSpecEditM", 696, "edit"),
    ("XSpecEditS", 697, "edit"),
    ("XSpecWithCh", 698, "check"),
    ("XSpecMCh", 699, "check"),
    ("XSpecSCh", 700, "check"),
    ("XSpecCCh", 714, "check"),
    ("XSpecEditV", 961, "edit"),
    ("XSpecVCh", 962, "check"),
    ("sHetAEdit", 719, "edit"),
    ("sHetACh", 720, "check"),
    ("sHetBEdit", 721, "edit"),
    ("sHetBCh", 722, "check"),
    ("sHetABEdit", 723, "edit"),
    ("sHetABCh", 724, "check"),
    ("sHetABBEdit", 725, "edit"),
    ("sHetABBCh", 726, "check"),
    ("sHetAAEdit", 727, "edit"),
    ("sHetAACh", 728, "check"),
    ("sHetAABEdit", 729, "edit"),
    ("sHetAABCh", 730, "check"),
    ("sHetBBEdit", 731, "edit"),
    ("sHetBBCh", 732, "check"),
    ("sHetAABBEdit", 733, "edit"),
    ("sHetAABBCh", 734, "check"),
    ("eqVirialBEdit", 849, "edit"),
    ("eqFloatVirialBCh", 850, "check"),
    ("eqWithVirialBCh", 851, "check"),
    ("eqWithHydrodynkdCh", 852, "check"),
    ("HetkoffEdit", 863, "edit"),
    ("HetkoffCh", 864, "check"),
    ("Hetkoff2Edit", 865, "edit"),
    ("Hetkoff2Ch", 866, "check"),
    ("HetkoffAAEdit", 867, "edit"),
    ("HetkoffAACh", 868, "check"),
    ("HetEnthalpyABEdit", 908, "edit"),
    ("HetEnthalpyABCh", 909, "check"),
    ("HetEnthalpyABBEdit", 910, "edit"),
    ("HetEnthalpyABBCh", 911, "check"),
    ("HetEnthalpyAABEdit", 918, "edit"),
    ("HetEnthalpyAABCh", 919, "check"),
    ("HetEnthalpyAABBEdit", 920, "edit"),
    ("HetEnthalpyAABBCh", 921, "check"),
    ("HetEnthalpyAAEdit", 922, "edit"),
    ("HetEnthalpyAACh", 923, "check"),
    ("HetEnthalpyBBEdit", 924, "edit"),
    ("HetEnthalpyBBCh", 925, "check"),
    ("KBACCh", 382, "check"),
    ("KBACEdit", 383, "edit"),
    ("sBACCh", 384, "check"),
    ("sBACEdit", 385, "edit"),
    ("dHBACCh", 386, "check"),
    ("dHBACEdit", 387, "edit"),
    ("KCABCh", 388, "check"),
    ("KCABEdit", 389, "edit"),
    ("sCABCh", 390, "check"),
    ("sCABEdit", 391, "edit"),
    ("dHCABCh", 392, "check"),
    ("dHCABEdit", 393, "edit")
    
]
assert len(FIELDS) == 115
ID = {n: i for n, i, k in FIELDS}
KIND = {n: k for n, i, k in FIELDS}
RADIO_PAIRS = [(429, 430), (441, 444), (447, 448), (449, 450), (451, 452), (453, 454)]
PARTNER = {}
for a, b in RADIO_PAIRS:
    PARTNER[a], PARTNER[b] = b, a
NAME = {i: n for n, i, k in FIELDS}


def quote(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


# ---- Items of a row ----
def E(field, label=None, disabled=False):
    """An edit, with a static label before it."""
    return ('edit', field, label, disabled)


def C(field, caption, disabled=False):
    """A check box or radio button with its caption."""
    return ('check', field, caption, disabled)


def EC(edit, check, caption, disabled=False):
    """A value edit with the check box that floats it, captioned with the parameter."""
    return ('pair', (edit, check), caption, disabled)


def L(text):
    return ('label', None, text, False)


def text_width(text):
    return 4 * len(text) + 4


def layout(title, rows):
    """Template text of one dialog from its rows."""
    lines = []
    width = 0
    y = 6
    shown = set()
    for row in rows:
        x = 6
        for kind, field, text, disabled in row:
            flag = ' disabled' if disabled else ''
            if kind == 'label':
                w = text_width(text)
                lines.append(f'static -1 {quote(text)} {x} {y + 2} {w} 10')
                x += w + 4
                continue
            if kind == 'edit':
                if text:
                    w = text_width(text)
                    lines.append(f'static -1 {quote(text)} {x} {y + 2} {w} 10')
                    x += w + 2
                lines.append(edit_line(field, x, y, flag))
                shown.add(field)
                x += 54
                continue
            if kind == 'pair':
                edit, check = field
                w = text_width(text) + 12
                lines.append(check_line(check, text, x, y, w, flag))
                shown.add(check)
                x += w + 2
                lines.append(edit_line(edit, x, y, flag))
                shown.add(edit)
                x += 54
                continue
            w = text_width(text) + 12
            lines.append(check_line(field, text, x, y, w, flag))
            shown.add(field)
            x += w + 4
        width = max(width, x + 6)
        y += 16
    # The other button of a shown radio pair is there too, hidden.
    for name in sorted(shown, key=lambda n: ID[n]):
        other = PARTNER.get(ID[name])
        if other and NAME[other] not in shown:
            lines.append(hidden_line(NAME[other]))
    width = max(width, 130)
    lines.append(f'button 1 "OK" {width // 2 - 56} {y + 6} 50 14 default')
    lines.append(f'button 2 "Cancel" {width // 2 + 6} {y + 6} 50 14')
    return [f'dialog {quote(title)} {width} {y + 26}'] + order_radios(lines)


def edit_line(field, x, y, flag):
    assert KIND[field] == 'edit', field
    limit = 259 if field in ('filenameEdit', 'filenameEdit2') else 19
    w = 150 if limit == 259 else 50
    return f'edit {ID[field]} "" {x} {y} {w} 12 limit {limit}{flag}'


def check_line(field, text, x, y, w, flag):
    kind = KIND[field]
    assert kind in ('check', 'radio'), field
    group = ' group' if kind == 'radio' and ID[field] in dict(RADIO_PAIRS) else ''
    return f'{"radio" if kind == "radio" else "check"} {ID[field]} {quote(text)} {x} {y} {w} 12{group}{flag}'


def hidden_line(field):
    kind = KIND[field]
    limit = ''
    if kind == 'edit':
        limit = ' limit ' + ('259' if field in ('filenameEdit', 'filenameEdit2') else '19')
    group = ' group' if kind == 'radio' and ID[field] in dict(RADIO_PAIRS) else ''
    return f'{kind} {ID[field]} "" 0 0 1 1{group}{limit} hidden disabled'


def order_radios(lines):
    """Each radio pair together, its first button (the group start) before the second."""
    radios = {}
    rest = []
    for line in lines:
        parts = line.split()
        if parts[0] == 'radio':
            radios[int(parts[1])] = line
        else:
            rest.append(line)
    out = []
    for a, b in RADIO_PAIRS:
        if a in radios or b in radios:
            out += [radios[a], radios[b]]
    return out + rest


# ---- Blocks shared by templates ----
def species_rows(diff_caption, conc=None, c1=None, comp=True):
    """Rows of species 1..4: presence, concentration, D or M, s."""
    rows = []
    for r in range(1, 5):
        row = []
        if comp:
            row.append(C(f'comp{r}Ch', f'Species {r}'))
        if conc == 'checked' and r >= 2:
            row.append(EC(f'c{r}Edit', f'c{r}Ch', 'c'))
        elif conc == 'plain':
            row.append(E(f'c{r}Edit', 'c'))
        if r == 1 and c1:
            row.append(C('c1Ch', c1))
        row.append(EC(f'd{r}Edit', f'd{r}Ch', diff_caption))
        row.append(EC(f's{r}Edit', f's{r}Ch', 's'))
        rows.append(row)
    return rows


def two_d_rows(ax):
    """The two-dimensional distribution dialogs; ax holds the twelve axis captions."""
    return [
        [L('fine grid')],
        [E('d1Edit', ax[0]), E('s1Edit', ax[1]), E('c1Edit', ax[2])],
        [E('d3Edit', ax[3]), E('s3Edit', ax[4]), E('c4Edit', ax[5])],
        [C('meniscusCh', 'use 2nd coarser grid')],
        [E('c3Edit', ax[6]), E('blEdit', ax[7]), E('boEdit', ax[8])],
        [E('d4Edit', ax[9]), E('sgridEdit', ax[10]), E('mnEdit', ax[11])],
        [E('d2Edit', 'confidence level (F-ratio)')],
        [E('grEdit', 'Grid Size'), E('mxEdit', 'max dc/c', disabled=True)],
        [E('filenameEdit', 'output file')],
        [C('comp4Ch', '2d grid from file'), E('filenameEdit2')],
        [C('autosgridCh', 'export normal equations')],
    ]


def monomer_rows(m='M(1)', s='s(1)'):
    return [
        [L('Monomer')],
        [E('c1Edit', 'c(xp1) (uM)', disabled=True), C('c1Ch', 'vary local concs')],
        [E('s1Edit', 'ext.coeff. (xp1)', disabled=True)],
        [EC('d1Edit', 'd1Ch', m), EC('s3Edit', 's1Ch', s)],
        [C('s2Ch', 'Mass Conservation')],
    ]


def incompetent_rows(n='n ', group='incompetent fraction'):
    row = [E('c3Edit', n)] if n else []
    return [[L(group)], row + [EC('s2Edit', 's3Ch', 'fraction')]]


def nonideal_rows():
    return [
        [C('meniscusCh', 'log10[ks/(mg/ml)] nonid sed'), E('mnEdit'), C('bottomCh', 'fit')],
        [C('eqWithVirialBCh', 'with 2nd virial coeff. MB [ml/g]'), E('eqVirialBEdit'),
         C('eqFloatVirialBCh', 'fit')],
        [C('eqWithHydrodynkdCh', 'with hydrodyn kd')],
    ]


def nonparti_rows(full, switch='add non-part. species'):
    if not full:
        return [[C('XSpecWithCh', switch)]]
    return [
        [C('XSpecWithCh', 'non-participating species')],
        [EC('XSpecEditM', 'XSpecMCh', 'M'), EC('XSpecEditS', 'XSpecSCh', 's'),
         EC('XSpecEditV', 'XSpecVCh', 'vbar'), C('XSpecCCh', 'c')],
    ]


def self_association(full, own, nparti=True, n='n ', switch='add non-part. species'):
    rows = monomer_rows() + own + incompetent_rows(n) + nonideal_rows()
    if nparti:
        rows += nonparti_rows(full, switch)
    return rows


def two_step(k1, k2, step, koff, koff2, s2, s3, mn=False):
    rows = [[EC('s4Edit', 's4Ch', k1), EC('c2Edit', 'd4Ch', k2), C('timederivCh', step)],
            [EC('HetkoffEdit', 'HetkoffCh', koff), EC('Hetkoff2Edit', 'Hetkoff2Ch', koff2)],
            [EC('d3Edit', 'c2Ch', s2), EC('boEdit', 'comp4Ch', s3)]]
    if mn:
        rows.append([E('d2Edit', 'm'), E('c4Edit', 'n (n>m)')])
    return rows


def isodesmic(l_caption):
    return [[E('d2Edit', 'oligomer n'), EC('s4Edit', 's4Ch', 'log(Ka1n)'),
             EC('d3Edit', 'c2Ch', 's (n)')],
            [E('c4Edit', 'increment m'),
             EC('boEdit', 'comp4Ch', 'scale exponent [log(sx/s2)/log x]')],
            [EC('c2Edit', 'd4Ch', l_caption)],
            [L('if m=n or m=1, else L= log(K1m*Ki)')]]


NMER = [[E('c2Edit', 'n'), EC('s4Edit', 's4Ch', 'log(Ka)')],
        [EC('HetkoffEdit', 'HetkoffCh', 'log(k-)'), EC('d3Edit', 'c2Ch', 's (n)')]]
DIMER = [[EC('s4Edit', 's4Ch', 'log(Ka)'), EC('HetkoffEdit', 'HetkoffCh', 'log(k-)')],
         [EC('d3Edit', 'c2Ch', 's (2)')]]
TRIMER = [[EC('s4Edit', 's4Ch', 'log(Ka13)'), EC('HetkoffEdit', 'HetkoffCh', 'log(k-)')],
          [EC('d3Edit', 'c2Ch', 's (3)'), EC('Hetkoff2Edit', 'Hetkoff2Ch', 'log(koff)')]]
STEP124 = two_step('log(Ka12)', 'log(Ka14)', '2nd step 2-4', 'log(k-2)', 'log(k-4/k-2)',
                   's (2)', 's (4)')
STEP1MN = two_step('log(Ka1m)', 'log(Ka1n)', '2nd step m-n', 'log(k-m)', 'log(k-n/k-m)',
                   's (m)', 's (n)', mn=True)
STEP148 = two_step('log(Ka14)', 'log(Ka18)', '2nd step 4-8', 'log(k-4)', 'log(k-8/k-4)',
                   's (4)', 's (8)')
T124 = 'A + A +... <--> [A2] + [A2] <--> [A4]'
T1MN = 'A + A + ... <--> [mA] + ... <--> [nA]'
T148 = 'A + A +... <--> [A4] + [A4] <--> [A8]'
TISO = 'A <--> [nA] <--> [(n+m)A] <--> [(n+2m)A] <--> [(n+3m)A <--> ... isodesmic]'
AX_MFF = ['M min', 'M max', 'M increment', 'ff0 min', 'ff0 max', 'ff0 increment',
          'M min (coarse)', 'M max (coarse)', 'M resolution', 'ff0 min (coarse)',
          'ff0 max (coarse)', 'ff0 increment (coarse)']
AX_SFF = ['s min', 's max', 's increment'] + AX_MFF[3:6] + \
    ['s min (coarse)', 's max (coarse)', 's increment'] + AX_MFF[9:12]
AX_SR = AX_SFF[:3] + ['R min', 'R max', 'R increment'] + AX_SFF[6:9] + \
    ['R min (coarse)', 'R max (coarse)', 'R increment (coarse)']

TEMPLATES = {
    400: ('Species Analysis', species_rows('D')),
    306: ('Species Analysis', species_rows('M')),
    932: ('Species Analysis', [[EC('d1Edit', 'd1Ch', 'Dapp'), EC('s1Edit', 's1Ch', 's')],
                               [E('s2Edit', 'boundary fraction fitted (central)')]]),
    933: ('Species Analysis', [[EC('d1Edit', 'd1Ch', 'Mapp'), EC('s1Edit', 's1Ch', 's')],
                               [E('s2Edit', 'boundary fraction fitted (central)')]]),
    316: ('Discrete Species with Mass Balance', species_rows('M', 'checked', 'fit total concs')),
    308: ('Discrete Distribution', species_rows('D', 'checked', 'fit total concs')),
    307: ('Discrete Distribution', species_rows('M', 'plain') +
          [[C('autosgridCh', 'auto s hat', disabled=True)]]),
    320: ('Continuous Sedimentation Coefficient Distribution c(s)',
          [[E('c1Edit', 'resolution')], [E('d1Edit', 's min'), E('s1Edit', 's max')],
           [EC('c3Edit', 'c3Ch', 'frictional ratio')],
           [E('d2Edit', 'confidence level (F-ratio)')]]),
    317: ('2d distribution M-ff0', two_d_rows(AX_MFF)),
    318: ('2d distribution s-ff0', two_d_rows(AX_SFF)),
    319: ('2d distribution s-R', two_d_rows(AX_SR)),
    315: ('Non-Ideal Sedimentation',
          [[C('c1Ch', 'cload')],
           [EC('s1Edit', 's1Ch', 's'), EC('c2Edit', 'c2Ch', 'log10 (ks)')],
           [EC('d1Edit', 'd1Ch', 'D'), EC('c3Edit', 'c3Ch', 'log10 (kd)'),
            C('d2Ch', 'repulsive')],
           [E('toEdit', 'Tolerance'), E('grEdit', 'Grid Size'), E('mxEdit', 'max dc/c')],
           [C('claverieCh', 'Claverie Simulations'), C('sgridCh', 'move hat'),
            C('adapgridCh', 'auto method')]]),
    705: ('A + A +... <--> [nA]', self_association(True, NMER)),
    398: ('A + A +... <--> [nA]', self_association(False, NMER)),
    907: ('A (single species of associating system)',
          monomer_rows() + [[C('XSpecWithCh', 'add non-part. species')]]),
    934: ('A <--> A*', monomer_rows('M', 's(A)') +
          [[EC('s4Edit', 's4Ch', 'log(Keq[A/A*])'),
            EC('HetkoffEdit', 'HetkoffCh', 'log(kchange)')],
           [EC('d3Edit', 'c2Ch', 's(A*)')]] +
          incompetent_rows(None, 'incompetent fraction A')),
    706: ('A + A <--> [A2]', self_association(True, DIMER)),
    321: ('A + A <--> [A2]', self_association(False, DIMER)),
    707: ('A + A + A <--> [A3]', self_association(True, TRIMER)),
    322: ('A + A + A <--> [A3]', self_association(False, TRIMER)),
    708: (T124, self_association(True, STEP124)),
    323: (T124, self_association(False, STEP124)),
    710: (T1MN, self_association(True, STEP1MN, n='n/m ')),
    325: (T1MN, self_association(False, STEP1MN, n='n/m ')),
    709: (T148, self_association(True, STEP148)),
    324: (T148, self_association(False, STEP148)),
    564: (TISO, self_association(True, isodesmic('L = log10(Kdi/Kd1n)  '), n='oligomer')),
    565: (TISO, self_association(False, isodesmic('log10(Kdi/Kd1n)'), n='oligomer',
                                 switch='non-partic. species')),
}


def base():
    lines = ['dialog "Global Parameters" 300 300']
    lines += order_radios([hidden_line(n) for n, i, k in FIELDS])
    return lines


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    header = ('# Every control of the global parameter buffer, hidden and disabled: each template\n'
              '# shows the ones it uses, and the program adds the others from here, so that every\n'
              '# field always has a control.\n')
    with open(os.path.join(out, 'param_dialog_base.txt'), 'w') as f:
        f.write(header + '\n'.join(base()) + '\n')
    for tid, (title, rows) in TEMPLATES.items():
        with open(os.path.join(out, f'param_dialog_{tid}.txt'), 'w') as f:
            f.write(f'# Global parameters, template {tid} (the base adds the controls it hides).\n')
            f.write('\n'.join(layout(title, rows)) + '\n')


if __name__ == '__main__':
    main()
