#!/usr/bin/python3
"""Writes the global parameter templates of the two-B-site models (BABC triple, non-symmetric
BAB) and of the two-site ternary models (ABBCC triple, the three two-site competition models)
into resources/ (offline; the build embeds the files it wrote).

    tools/make_two_site_templates.py resources/

A template is the model's rows, each row a check box (its floating flag) with the edit of its
value, in groups under static labels. Each row belongs to a row group (component totals, masses,
sedimentation coefficients, incompetent fractions, constants, enthalpies, extension or
anisotropy rows, options, non-participating species); a template's layout says for each group
whether it is shown, greyed (box disabled, value shown disabled or hidden) or hidden. The
controls a template hides are left out: the program adds them from param_dialog_base.txt.
"""
import os
import sys

ID = {
    'comp1Ch': 401, 'c1Ch': 402, 'd1Ch': 403, 'c1Edit': 405, 'd1Edit': 406, 's1Edit': 407,
    'comp2Ch': 408, 'c2Ch': 409, 'd2Ch': 410, 's2Ch': 411, 'c2Edit': 412, 'd2Edit': 413,
    's2Edit': 414, 'comp3Ch': 415, 'c3Ch': 416, 'd3Ch': 417, 's3Ch': 418, 'c3Edit': 419,
    'd3Edit': 420, 's3Edit': 421, 'comp4Ch': 422, 'c4Ch': 423, 'd4Ch': 424, 's4Ch': 425,
    'c4Edit': 426, 'd4Edit': 427, 's4Edit': 428, 'timederivCh': 431, 'rinoiseCh': 455,
    'baselineCh': 432, 'blEdit': 433, 'meniscusCh': 434, 'mnEdit': 435, 'bottomCh': 436,
    'boEdit': 437, 'toEdit': 438, 'grEdit': 439, 'mxEdit': 440, 'sgridEdit': 443,
    'autosgridCh': 445, 'fixeddtCh': 446, 'locBaselineCh': 447, 'globBaselineCh': 448,
    'filenameEdit': 478, 'XSpecEditM': 696, 'XSpecEditS': 697, 'XSpecWithCh': 698,
    'XSpecMCh': 699, 'XSpecSCh': 700, 'XSpecCCh': 714, 'XSpecEditV': 961, 'XSpecVCh': 962,
    'sHetAEdit': 719, 'sHetACh': 720, 'sHetBEdit': 721, 'sHetBCh': 722, 'sHetABEdit': 723,
    'sHetABCh': 724, 'sHetABBEdit': 725, 'sHetABBCh': 726, 'sHetAAEdit': 727, 'sHetAACh': 728,
    'sHetAABEdit': 729, 'sHetAABCh': 730, 'sHetBBEdit': 731, 'sHetBBCh': 732,
    'sHetAABBEdit': 733, 'sHetAABBCh': 734, 'eqVirialBEdit': 849, 'eqFloatVirialBCh': 850,
    'eqWithVirialBCh': 851, 'eqWithHydrodynkdCh': 852, 'HetkoffEdit': 863, 'HetkoffCh': 864,
    'Hetkoff2Edit': 865, 'Hetkoff2Ch': 866, 'HetkoffAAEdit': 867, 'HetkoffAACh': 868,
    'HetEnthalpyABEdit': 908, 'HetEnthalpyABCh': 909, 'HetEnthalpyABBEdit': 910,
    'HetEnthalpyABBCh': 911, 'HetEnthalpyAABEdit': 918, 'HetEnthalpyAABCh': 919,
    'HetEnthalpyAABBEdit': 920, 'HetEnthalpyAABBCh': 921, 'HetEnthalpyAAEdit': 922,
    'HetEnthalpyAACh': 923, 'HetEnthalpyBBEdit': 924, 'HetEnthalpyBBCh': 925, 'KBACCh': 382,
    'KBACEdit': 383, 'sBACCh': 384, 'sBACEdit': 385, 'dHBACCh': 386, 'dHBACEdit': 387,
    'KCABCh': 388, 'KCABEdit': 389, 'sCABCh': 390, 'sCABEdit': 391, 'dHCABCh': 392,
    'dHCABEdit': 393,
}
WIDE_EDITS = {'filenameEdit'}

TRIPLE, COMP, MACRO, ASITE, BABC, TWOSITE = 'triple', 'comp', 'macro', 'asite', 'babc', 'twosite'
TITLES = {
    TRIPLE: '(C + {B) + [A} + (B]+C) <-> ... <-> CBABC',
    COMP: 'A+B+B+C forming complexes AB, BA, BAB, BC, CB, BCB; competing A and C for B, '
          'microscop K',
    MACRO: 'A+B+B+C forming complexes AB, BA, BAB, BC, CB, BCB; competing A and C for B, '
           'macroscopic K',
    ASITE: 'A+B+B+C+C forming complexes AB, BA, BAB, AC, CA, CAC, BAC, CAB; competing B and C '
           'for 2 sites on A, microscop K',
    BABC: 'A+B+B+C <-> AB+B+C <-> BA+B+C <-> BAB+C <-> ABC+B <-> BAC+B <-> BABC',
    TWOSITE: 'A+B+B <-> AB+B <-> BA + B <-> BAB; with 2 non-symmetric sites, microscop K',
}

# ---- Rows: (box, edit, row group, captions by model) ----
# Row groups: tot (the "optimize" boxes), conc (the two-site model's totals), mass, sed (s of a
# component), incf, const, csed (s of a complex or a ratio of them), enth, and the extension
# groups xconst, xsed, xenth; ratio marks the six site-ratio rows of the microscopic description.
def row(box, edit, group, captions, ratio=False):
    return {'box': box, 'edit': edit, 'group': group, 'captions': captions, 'ratio': ratio}


def every(caption):
    return {m: caption for m in TITLES}


def component(letter, tot_box, m_box, m_edit, s_box, s_edit, i_box, i_edit):
    return [row(tot_box, None, 'tot', every('optimize %stot' % letter.lower())),
            row(m_box, m_edit, 'mass', every('M' + letter.lower())),
            row(s_box, s_edit, 'sed', every('s' + letter)),
            row(i_box, i_edit, 'incf', every('incf' + letter))]


COMPONENT_A = component('A', 'c1Ch', 'd1Ch', 'd1Edit', 'sHetACh', 'sHetAEdit', 's3Ch', 's2Edit')
COMPONENT_B = component('B', 'c2Ch', 'd2Ch', 'd2Edit', 'sHetBCh', 'sHetBEdit', 'c4Ch', 'c3Edit')
COMPONENT_C = component('C', 'comp1Ch', 'd3Ch', 'c4Edit', 'sHetABBCh', 'c1Edit', 'bottomCh',
                        'c2Edit')
# The two-site model shows experiment 1's totals with their boxes.
TOTAL_A = row('c1Ch', 'c1Edit', 'conc', every('atot'))
TOTAL_B = row('c2Ch', 'c2Edit', 'conc', every('btot'))


def captions(triple, comp, macro, asite, babc=None):
    out = {TRIPLE: triple, COMP: comp, MACRO: macro, ASITE: asite}
    out[BABC] = out[TWOSITE] = triple if babc is None else babc
    return out


# A's two sites for B (every model), then C's rows: the four caption columns of the two-site
# ternary models, with the BABC triple's captions last.
SITE_AB = [
    row('d4Ch', 'd4Edit', 'const', captions('log(KAB)', 'log(KAB)', 'log(KAB1)', 'log(KAB)')),
    row('sHetAACh', 'sHetAAEdit', 'csed', every('sAB')),
    row('sHetBBCh', 'eqVirialBEdit', 'enth', every('dHAB')),
]
SITE_BA = [
    row('comp2Ch', 's1Edit', 'const', every('log(KBA/KAB)'), ratio=True),
    row('eqWithHydrodynkdCh', 'grEdit', 'csed', every('sBA/sAB'), ratio=True),
    row('HetkoffCh', 'HetkoffEdit', 'enth', every('dHBA/dHAB'), ratio=True),
]
SITE_BAB = [
    row('baselineCh', 'Hetkoff2Edit', 'const',
        captions('log(coopB1-2)', 'log(coopB1-2) on A', 'log10(KAB2/KAB1)', 'log(coopB1-2) on A')),
    row('Hetkoff2Ch', 'sHetABBEdit', 'csed', every('sBAB')),
    row('HetkoffAACh', 'boEdit', 'enth', every('ddHBAB')),
]
C_FIRST = [
    row('s4Ch', 's4Edit', 'const', captions('log(KBC)', 'log(KCB)', 'log(KCB1)', 'log(KAC)',
                                            'log(KAC)')),
    row('sHetABCh', 'sHetABEdit', 'csed', captions('sBC', 'sCB', 'sCB', 'sAC', 'sAC')),
    row('eqFloatVirialBCh', 'sHetBBEdit', 'enth', captions('dHBC', 'dHCB', 'dHCB', 'dHAC', 'dHAC')),
]
C_SECOND = [
    row('comp4Ch', 's3Edit', 'const', captions('log(K[AB]C/KBC)', 'log(KBC/KCB)', None,
                                               'log(KCA/KAC)', 'log(K[AB]C/KAC)'), ratio=True),
    row('sHetAABCh', 'sHetAABEdit', 'csed', captions('sABC', 'sBC/sCB', None, 'sCA/sAC', 'sABC'),
        ratio=True),
    row('meniscusCh', 'mnEdit', 'enth', captions('ddH[AB]C', 'dHBC/dHCB', None, 'dHCA/dHAC',
                                                 'ddH[AB]C'), ratio=True),
]
C_THIRD = [
    row('sHetAABBCh', 'sHetAABBEdit', 'const',
        captions('log(KC[BA]/K[AB]C)', 'log(coopB1-2 on C)', 'log10(KCB2/KCB1)',
                 'log(coopC1-2 on A)', 'log(K[BA]C/K[AB]C)')),
    row('c3Ch', 'blEdit', 'csed', captions('sCBA/sABC', 'sBCB', 'sBCB', 'sCAC', 'sBAC/sABC')),
    row('rinoiseCh', 'd3Edit', 'enth', captions('ddHC[BA]/ddH[AB]C', 'ddHBCB', 'ddHBCB', 'ddHCAC',
                                                'ddH[BA]C/ddH[AB]C')),
]
EXT = [
    row('HetEnthalpyABCh', 'HetEnthalpyABBEdit', 'xconst',
        {TRIPLE: 'log(K[BAB]C/K[AB]C)', BABC: 'log(K[BAB]C/KAC)'}),
    row('eqWithVirialBCh', 'HetEnthalpyABEdit', 'xsed', {TRIPLE: 'sBABC', BABC: 'sBABC'}),
    row('HetEnthalpyAABCh', 'HetEnthalpyAABEdit', 'xenth',
        {TRIPLE: 'ddH[BAB]C/ddH[AB]C', BABC: 'ddH[BAB]C'}),
    row('HetEnthalpyAACh', 'HetkoffAAEdit', 'xconst', {TRIPLE: 'log(KC[BAB]/K[BAB]C)'}),
    row('HetEnthalpyAABBCh', 'HetEnthalpyAAEdit', 'xsed', {TRIPLE: 'sCBAB/sBABC'}),
    row('HetEnthalpyBBCh', 'HetEnthalpyAABBEdit', 'xenth', {TRIPLE: 'ddHC[BAB]/ddH[BAB]C'}),
    row('HetEnthalpyABBCh', 'toEdit', 'xconst', {TRIPLE: 'log(KC[BABC]/K[BAB]C)'}),
    row('comp3Ch', 'HetEnthalpyBBEdit', 'xsed', {TRIPLE: 'sCBABC'}),
    row('timederivCh', 'sgridEdit', 'xenth', {TRIPLE: 'ddHC[BABC]-ddHC[BAB]'}),
]


def aniso(box, edit, comp, asite=None, macro=True):
    out = {COMP: comp, ASITE: asite or comp}
    if macro:
        out[MACRO] = comp
    return row(box, edit, 'aniso', out)


ANISO = [
    aniso('HetEnthalpyABCh', 'HetEnthalpyABBEdit', 'Aniso A'),
    aniso('eqWithVirialBCh', 'HetEnthalpyABEdit', 'Aniso B'),
    aniso('HetEnthalpyAABCh', 'HetEnthalpyAABEdit', 'Aniso C'),
    aniso('HetEnthalpyAACh', 'HetkoffAAEdit', 'Aniso AB'),
    aniso('HetEnthalpyAABBCh', 'HetEnthalpyAAEdit', 'Aniso BA/Ansio AB', macro=False),
    aniso('HetEnthalpyBBCh', 'HetEnthalpyAABBEdit', 'Aniso BAB'),
    aniso('HetEnthalpyABBCh', 'toEdit', 'Aniso CB', 'Aniso AC'),
    aniso('comp3Ch', 'HetEnthalpyBBEdit', 'Aniso BC/Aniso CB', 'Aniso CA/Aniso AC', macro=False),
    aniso('timederivCh', 'sgridEdit', 'Aniso CBC', 'Aniso CAC'),
    row('fixeddtCh', 'mxEdit', 'aniso', {ASITE: 'Aniso BAC'}),
    row('autosgridCh', 'filenameEdit', 'aniso', {ASITE: 'Aniso CAB/ Aniso BAC'}),
]
TWO_SITE_ANISO = [
    row('comp4Ch', 's3Edit', 'aniso', {TWOSITE: 'Aniso A'}),
    row('sHetAABCh', 'sHetAABEdit', 'aniso', {TWOSITE: 'Aniso B'}),
    row('meniscusCh', 'mnEdit', 'aniso', {TWOSITE: 'Aniso AB'}),
    row('sHetAABBCh', 'sHetAABBEdit', 'aniso', {TWOSITE: 'Aniso BA/Aniso AB'}),
    row('c3Ch', 'blEdit', 'aniso', {TWOSITE: 'Aniso BAB'}),
]
OWN_BAC = [
    row('KBACCh', 'KBACEdit', 'const', {ASITE: 'log(coop BAC)'}),
    row('sBACCh', 'sBACEdit', 'csed', {ASITE: 'sBAC'}),
    row('dHBACCh', 'dHBACEdit', 'enth', {ASITE: 'ddH(BAC)'}),
]
OWN_CAB = [
    row('KCABCh', 'KCABEdit', 'const', {ASITE: 'log(coop CAB/coop BAC)'}),
    row('sCABCh', 'sCABEdit', 'csed', {ASITE: 'sCAB/sBAC'}),
    row('dHCABCh', 'dHCABEdit', 'enth', {ASITE: 'ddH(CAB)/ddH(BAC)'}),
]
OPTIONS = [row('s2Ch', None, 'options', every('Mass Conservation')),
           row('locBaselineCh', None, 'options', every('both A,B in micromolar concentrations ')),
           row('globBaselineCh', None, 'options',
               every('A in micromolar conc and B/A molar ratio')),
           row('XSpecWithCh', None, 'species', every('non-participating species'))]
SPECIES_VALUES = [row('XSpecMCh', 'XSpecEditM', 'values', every('M')),
                  row('XSpecSCh', 'XSpecEditS', 'values', every('s')),
                  row('XSpecCCh', None, 'values', every('c')),
                  row('XSpecVCh', 'XSpecEditV', 'values', every('vbar'))]

TWO_SITE_LINE = 'Interaction A+B<->BA \n(2nd site)'


def sections(model):
    """The model's groups of rows under their static labels (None: no label)."""
    out = [('Component A', COMPONENT_A if model != TWOSITE else [TOTAL_A] + COMPONENT_A[1:]),
           ('Component B', COMPONENT_B if model != TWOSITE else [TOTAL_B] + COMPONENT_B[1:])]
    if model != TWOSITE:
        out.append(('Component C', COMPONENT_C))
    if model == MACRO:
        out += [('Interaction A+B<->AB', SITE_AB), ('Interaction AB+B<->BAB', SITE_BAB),
                ('Interaction C+B<->CB', C_FIRST), ('Interaction CB+B<->BCB', C_THIRD)]
    else:
        out += [('Interaction A+B<->AB', SITE_AB), (TWO_SITE_LINE, SITE_BA),
                ('Interaction AB+B<->BAB', SITE_BAB)]
    if model == TRIPLE:
        out += [('Interaction B<->C', C_FIRST),
                ('Complex ABC (with B on first site of A)', C_SECOND),
                ('Complex CBA (with B on 2nd site of A)', C_THIRD),
                ('Complex BABC', EXT[0:3]), ('Complex CBAB', EXT[3:6]),
                ('Complex CBABC', EXT[6:9])]
    elif model == BABC:
        out += [('Interaction A<->C', C_FIRST),
                ('Complex ABC (with B on first site of A)', C_SECOND),
                ('Complex BAC (with B on 2nd site of A)', C_THIRD), ('Complex BABC', EXT[0:3])]
    elif model == COMP:
        out += [('Interaction C+B<->CB', C_FIRST),
                ('Interaction C+B<->BC \n(2nd site)', C_SECOND),
                ('Interaction CB+B<->BCB', C_THIRD), (None, ANISO)]
    elif model == MACRO:
        out += [(None, ANISO)]
    elif model == ASITE:
        out += [('Interaction A+C<->AC', C_FIRST),
                ('Interaction C+A<->CA \n(2nd site)', C_SECOND),
                ('Interaction AC+C<->CAC', C_THIRD), ('Complex BAC', OWN_BAC),
                ('Complex CAB', OWN_CAB), (None, ANISO)]
    elif model == TWOSITE:
        out += [(None, TWO_SITE_ANISO)]
    out += [(None, OPTIONS), (None, SPECIES_VALUES)]
    return out


# ---- Layouts: row group -> (box state, value state); S shown, G greyed, H hidden ----
S, G, H = 'S', 'G', 'H'


def normal(enthalpy, extension, species, aniso=False):
    """Every component, constant and sedimentation row and the options; the rest as given."""
    states = {'tot': (S, S), 'conc': (S, S), 'mass': (G, S), 'sed': (S, S), 'incf': (S, S),
              'const': (S, S), 'csed': (S, S), 'options': (S, S), 'species': (S, S)}
    states['enth'] = enthalpy
    states['xconst'] = states['xsed'] = extension
    states['xenth'] = enthalpy if extension != (H, H) else (H, H)
    states['aniso'] = (S, S) if aniso else (H, H)
    states['values'] = (S, S) if species else (H, H)
    return states


def titration(tot, mass, sed, csed, xsed=(H, H)):
    return {'tot': tot, 'conc': (H, H), 'mass': mass, 'sed': sed, 'incf': (S, S),
            'const': (S, S), 'csed': csed, 'enth': (S, S), 'xconst': (S, S), 'xsed': xsed,
            'xenth': (S, S), 'aniso': (H, H), 'options': (H, H), 'species': (H, H),
            'values': (H, H)}


SHOWN, HIDDEN, GREY_NO_VALUE = (S, S), (H, H), (G, H)
TEMPLATES = {
    # ABBCC triple
    952: (TRIPLE, normal(HIDDEN, SHOWN, True)),
    949: (TRIPLE, normal(SHOWN, SHOWN, True)),
    951: (TRIPLE, normal(HIDDEN, SHOWN, False)),
    948: (TRIPLE, normal(SHOWN, SHOWN, False)),
    1048: (TRIPLE, titration((G, H), (G, G), GREY_NO_VALUE, GREY_NO_VALUE, GREY_NO_VALUE)),
    # The competition models
    376: (COMP, normal(SHOWN, HIDDEN, True, True)),
    368: (COMP, normal(HIDDEN, HIDDEN, True)),
    367: (COMP, normal(SHOWN, HIDDEN, True)),
    377: (COMP, normal(SHOWN, HIDDEN, False, True)),
    369: (COMP, normal(HIDDEN, HIDDEN, False)),
    371: (COMP, normal(SHOWN, HIDDEN, False)),
    1049: (COMP, titration(HIDDEN, HIDDEN, HIDDEN, GREY_NO_VALUE)),
    556: (MACRO, normal(SHOWN, HIDDEN, True, True)),
    557: (MACRO, normal(HIDDEN, HIDDEN, True)),
    558: (MACRO, normal(SHOWN, HIDDEN, True)),
    559: (MACRO, normal(SHOWN, HIDDEN, False, True)),
    560: (MACRO, normal(HIDDEN, HIDDEN, False)),
    562: (MACRO, normal(SHOWN, HIDDEN, False)),
    1050: (MACRO, titration(HIDDEN, HIDDEN, HIDDEN, HIDDEN)),
    394: (ASITE, normal(SHOWN, HIDDEN, True, True)),
    396: (ASITE, normal(HIDDEN, HIDDEN, True)),
    397: (ASITE, normal(SHOWN, HIDDEN, True)),
    482: (ASITE, normal(SHOWN, HIDDEN, False, True)),
    483: (ASITE, normal(HIDDEN, HIDDEN, False)),
    485: (ASITE, normal(SHOWN, HIDDEN, False)),
    1051: (ASITE, titration(HIDDEN, HIDDEN, HIDDEN, HIDDEN)),
    # BABC triple: its three extension rows are those of the complex BABC
    946: (BABC, normal(GREY_NO_VALUE, SHOWN, True)),
    943: (BABC, normal(SHOWN, SHOWN, True)),
    945: (BABC, normal(GREY_NO_VALUE, SHOWN, True)),
    1046: (BABC, titration(HIDDEN, HIDDEN, HIDDEN, HIDDEN)),
    # Non-symmetric two sites
    374: (TWOSITE, normal(SHOWN, HIDDEN, True, True)),
    363: (TWOSITE, normal(GREY_NO_VALUE, HIDDEN, True)),
    362: (TWOSITE, normal(SHOWN, HIDDEN, True)),
    375: (TWOSITE, normal(SHOWN, HIDDEN, False, True)),
    366: (TWOSITE, normal(GREY_NO_VALUE, HIDDEN, True)),
    1047: (TWOSITE, titration(HIDDEN, HIDDEN, HIDDEN, HIDDEN)),
    364: (TWOSITE, normal(SHOWN, HIDDEN, False)),
}
# The two-site titration layout greys "sBA/sAB" and "sBAB" (values hidden) and hides "sAB".
TWO_SITE_TITRATION_GREY = {'eqWithHydrodynkdCh', 'Hetkoff2Ch'}
# Template captions that differ from the model's column.
CAPTION_EXCEPTIONS = {
    (368, 's4Ch'): 'log(KBC)',
    (368, 'baselineCh'): 'log(coopB1-2 on A)',
    (371, 'baselineCh'): 'log(coopB1-2 on A)',
    (1049, 'sHetABCh'): 'sBC',
    (374, 'sHetAABBCh'): 'Aniso BA/Ansio AB',
}
LABEL_EXCEPTIONS = {
    (371, 'Interaction C+B<->CB'): 'Interaction C + B<->CB',
    (367, 'Interaction CB+B<->BCB'): None,
    (369, 'Interaction CB+B<->BCB'): None,
}


def states_of(tid, model, layout, r):
    if model not in r['captions'] or r['captions'][model] is None:
        return H, H
    if model == MACRO and r['ratio']:
        return H, H
    box, value = layout[r['group']]
    if model == TWOSITE and tid == 1047 and r['group'] == 'csed':
        box, value = (G, H) if r['box'] in TWO_SITE_TITRATION_GREY else (H, H)
    if r['group'] == 'mass' and box == S:
        box = G
    return box, value


def quote(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'


def template_lines(tid):
    model, layout = TEMPLATES[tid]
    lines = ['# Global parameters, template %d (the base adds the controls it hides).' % tid]
    body = []
    y = 6
    for label, rows in sections(model):
        label = LABEL_EXCEPTIONS.get((tid, label), label)
        if label:
            tall = '\n' in label
            body.append('static -1 %s 6 %d 160 %d' % (quote(label), y + 2, 18 if tall else 10))
            y += 24 if tall else 14
        x = 6
        placed = 0
        for r in rows:
            box, value = states_of(tid, model, layout, r)
            if box == H and value == H:
                continue
            if placed == 3 or (r['group'] == 'incf' and placed):
                x, y = 6, y + 16
                placed = 0
            caption = CAPTION_EXCEPTIONS.get((tid, r['box']), r['captions'][model])
            kind = 'radio' if r['box'] in ('locBaselineCh', 'globBaselineCh') else 'check'
            flags = ' group' if r['box'] == 'locBaselineCh' else ''
            if r['group'] in ('options', 'species'):
                if placed:
                    x, y = 6, y + 16
                body.append('%s %d %s 6 %d 170 12%s%s' % (kind, ID[r['box']], quote(caption), y,
                                                          flags, ' disabled' if box == G else ''))
                y += 16
                placed = 0
                continue
            if box != H:
                body.append('check %d %s %d %d 90 12%s' % (ID[r['box']], quote(caption), x, y,
                                                          ' disabled' if box == G else ''))
            if r['edit'] and value != H:
                width, limit = (150, 259) if r['edit'] in WIDE_EDITS else (50, 19)
                body.append('edit %d "" %d %d %d 12 limit %d%s' % (
                    ID[r['edit']], x + 94, y, width, limit, ' disabled' if value == G else ''))
            if label and label.startswith('Interaction') and r['box'] in (
                    'baselineCh', 'sHetAABBCh') and model == MACRO:
                body.append('static -1 "macrosc." %d %d 40 10' % (x, y + 13))
            x += 150 if not (r['edit'] in WIDE_EDITS) else 250
            placed += 1
        if placed:
            y += 16
        if model == MACRO and label in ('Interaction AB+B<->BAB', 'Interaction CB+B<->BCB'):
            y += 8
    width = 470
    lines.append('dialog %s %d %d' % (quote(TITLES[model]), width, y + 26))
    lines += body
    lines.append('button 1 "OK" %d %d 50 14 default' % (width // 2 - 56, y + 6))
    lines.append('button 2 "Cancel" %d %d 50 14' % (width // 2 + 6, y + 6))
    return lines


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    for tid in sorted(TEMPLATES):
        with open(os.path.join(out, 'param_dialog_%d.txt' % tid), 'w') as f:
            f.write('\n'.join(template_lines(tid)) + '\n')


if __name__ == '__main__':
    main()
