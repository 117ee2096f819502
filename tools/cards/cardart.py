#!/usr/bin/env python3
"""Writes assets/art/cards/cards.xml: the card faces and backs, the dealt-card boards, the squeeze
panel with its tips and open-all button, the finger picture and the squeeze countdown clock.
The 52 faces are made here so that every card is drawn the same way; run it again after a change.
"""
import os
import sys

RED, BLACK = "#C62828", "#1A1A1A"
SUITS = "SHCD"  # frame order: spades, hearts, clubs, diamonds
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def suit_shape(name, suit, cx, cy, size, extra=""):
    """One suit mark of `size` (its box), centred on (cx, cy): a group of filled pieces, each a fill
    of its own, so that their overlaps never cancel."""
    s = size / 2
    color = RED if suit in "HD" else BLACK
    parts = []
    if suit == "D":
        parts.append('<path d="M 0 %s L %s 0 L 0 %s L %s 0 Z"/>' % (f(-s), f(0.72 * s), f(s), f(-0.72 * s)))
    elif suit == "H":
        parts.append('<circle x="%s" y="%s" r="%s"/>' % (f(-0.46 * s), f(-0.34 * s), f(0.5 * s)))
        parts.append('<circle x="%s" y="%s" r="%s"/>' % (f(0.46 * s), f(-0.34 * s), f(0.5 * s)))
        parts.append('<path d="M %s %s L 0 %s L %s %s Z"/>' % (f(-0.93 * s), f(-0.12 * s), f(0.95 * s), f(0.93 * s), f(-0.12 * s)))
    elif suit == "S":
        parts.append('<circle x="%s" y="%s" r="%s"/>' % (f(-0.44 * s), f(0.2 * s), f(0.46 * s)))
        parts.append('<circle x="%s" y="%s" r="%s"/>' % (f(0.44 * s), f(0.2 * s), f(0.46 * s)))
        parts.append('<path d="M %s %s L 0 %s L %s %s Z"/>' % (f(-0.88 * s), f(0.3 * s), f(-0.95 * s), f(0.88 * s), f(0.3 * s)))
        parts.append('<path d="M %s %s L %s %s L %s %s L %s %s Z"/>' % (
            f(-0.1 * s), f(0.3 * s), f(-0.38 * s), f(0.95 * s), f(0.38 * s), f(0.95 * s), f(0.1 * s), f(0.3 * s)))
    else:  # clubs
        for (x, y) in ((0, -0.46), (-0.46, 0.14), (0.46, 0.14)):
            parts.append('<circle x="%s" y="%s" r="%s"/>' % (f(x * s), f(y * s), f(0.38 * s)))
        parts.append('<path d="M %s %s L %s %s L %s %s L %s %s Z"/>' % (
            f(-0.12 * s), f(0.0), f(-0.38 * s), f(0.95 * s), f(0.38 * s), f(0.95 * s), f(0.12 * s), f(0.0)))
    pieces = "".join(p.replace("/>", ' fill="%s"/>' % color) for p in parts)
    return '<sprite name="%s" x="%s" y="%s"%s>%s</sprite>' % (name, f(cx), f(cy), extra, pieces)


def face_children(w, h):
    """The children of a face of w x h: a white card, the rank in two corners, small suit marks
    under them and a big one in the middle (a letter for the court cards)."""
    out = []
    out.append('<roundrect name="faceBg" width="%s" height="%s" radius="%s" fill="#FFFFFF" line="#9E9E9E" lineWidth="%s"/>'
               % (f(w), f(h), f(w * 0.08), f(max(1, w / 90))))
    rs = h * 0.17
    out.append('<text name="rankTL" x="%s" y="%s" width="%s" height="%s" size="%s" bold="true" align="center" color="#000000">A</text>'
               % (f(w * 0.01), f(h * 0.015), f(w * 0.3), f(rs * 1.3), f(rs)))
    out.append('<text name="rankBR" x="%s" y="%s" width="%s" height="%s" size="%s" bold="true" align="center" color="#000000" rotation="180">A</text>'
               % (f(w * 0.99), f(h * 0.985), f(w * 0.3), f(rs * 1.3), f(rs)))
    out.append('<text name="court" x="%s" y="%s" width="%s" height="%s" size="%s" bold="true" align="center" color="#000000">K</text>'
               % (f(w * 0.15), f(h * 0.22), f(w * 0.7), f(h * 0.5), f(h * 0.36)))
    for s in SUITS:
        out.append(suit_shape("tl" + s, s, w * 0.16, h * 0.27, w * 0.16))
        out.append(suit_shape("br" + s, s, w * 0.84, h * 0.73, w * 0.16, ' rotation="180"'))
        out.append(suit_shape("mid" + s, s, w * 0.5, h * 0.52, w * 0.5))
        out.append(suit_shape("low" + s, s, w * 0.5, h * 0.78, w * 0.2))
    return out


def face_frame(suit, rank, extra_children=()):
    color = RED if suit in "HD" else BLACK
    text = RANKS[rank - 1]
    court = rank > 10
    kids = ["faceBg", "rankTL", "rankBR", "tl" + suit, "br" + suit]
    kids += ["court", "low" + suit] if court else ["mid" + suit]
    kids += list(extra_children)
    sets = '<set target="rankTL" text="%s" tint="%s"/><set target="rankBR" text="%s" tint="%s"/>' % (text, color, text, color)
    if court:
        sets += '<set target="court" text="%s" tint="%s"/>' % (text, color)
    return '<frame children="%s">%s</frame>' % (",".join(kids), sets)


def clip_segment(x0, y0, x1, y1, left, top, right, bottom):
    """The part of a segment inside a rectangle (Liang-Barsky), or None."""
    t0, t1 = 0.0, 1.0
    dx, dy = x1 - x0, y1 - y0
    for p, q in ((-dx, x0 - left), (dx, right - x0), (-dy, y0 - top), (dy, bottom - y0)):
        if p == 0:
            if q < 0:
                return None
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return None
    return (x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy)


def back_children(w, h, name="back"):
    # A diamond lattice on the field, cut to the field so that nothing lies outside the card.
    step = w / 6
    inner_x, inner_y = w * 0.06, h * 0.045
    box = (inner_x, inner_y, w - inner_x, h - inner_y)
    lattice = []
    x = -h
    while x < w + h:
        for seg in ((x, 0, x + h, h), (x + h, 0, x, h)):
            c = clip_segment(*seg, *box)
            if c and (abs(c[2] - c[0]) > 0.5 or abs(c[3] - c[1]) > 0.5):
                lattice.append("M %s %s L %s %s" % (f(c[0]), f(c[1]), f(c[2]), f(c[3])))
        x += step
    return [
        '<sprite name="%s">' % name +
        '<roundrect name="backBg" width="%s" height="%s" radius="%s" fill="#F5F5F5" line="#9E9E9E" lineWidth="%s"/>'
        % (f(w), f(h), f(w * 0.08), f(max(1, w / 90))) +
        '<roundrect name="backField" x="%s" y="%s" width="%s" height="%s" radius="%s" fill="#1D4E89"/>'
        % (f(inner_x), f(inner_y), f(w - 2 * inner_x), f(h - 2 * inner_y), f(w * 0.05)) +
        '<sprite name="lattice">'
        '<path name="lines" d="%s" fill="none" line="#5B8BD0" lineWidth="%s" lineAlpha="0.7"/></sprite>'
        % (" ".join(lattice), f(max(0.6, w / 120))) +
        '<roundrect name="backFrame" x="%s" y="%s" width="%s" height="%s" radius="%s" fill="none" line="#F5F5F5" lineWidth="%s"/>'
        % (f(inner_x * 1.6), f(inner_y * 1.6), f(w - 3.2 * inner_x), f(h - 3.2 * inner_y), f(w * 0.04), f(max(1, w / 60))) +
        '</sprite>'
    ]


def card_clip(name, w, h, marker=False):
    """A dealt card: frame 1 the back, frames 2 to 53 the faces (spades, hearts, clubs, diamonds,
    ace to king)."""
    kids = back_children(w, h) + face_children(w, h)
    extra = []
    if marker:
        kids.append('<roundrect name="clickPokerbtn" x="-3" y="-3" width="%s" height="%s" radius="6" fill="#FFD54F" fillAlpha="0.18" line="#FFD54F" lineWidth="3" visible="false"/>'
                    % (f(w + 6), f(h + 6)))
        extra = ["clickPokerbtn"]
    frames = ['<frame children="%s"/>' % ",".join(["back"] + extra)]
    for s in SUITS:
        for r in range(1, 14):
            frames.append(face_frame(s, r, extra))
    return '<symbol name="%s">\n    %s\n    %s\n  </symbol>' % (name, "\n    ".join(kids), "\n    ".join(frames))


# The squeeze card's size, in its own units: the panel scales it up. A spread distance of 80 needs
# half of either side to stay above 80, or any slight drift would open the card at once.
SQ_W, SQ_H = 170, 238
SMALL_W, SMALL_H = 44, 62


def mipoker():
    # Frames 1 to 52 are the faces; frame 53, the back, stands in for a card code that is no card.
    kids = face_children(SQ_W, SQ_H) + back_children(SQ_W, SQ_H)
    frames = []
    for s in SUITS:
        for r in range(1, 14):
            frames.append(face_frame(s, r))
    frames.append('<frame children="back"/>')
    return '<symbol name="MiPoker">\n    %s\n    %s\n  </symbol>' % ("\n    ".join(kids), "\n    ".join(frames))


def back_poker():
    kids = back_children(SQ_W, SQ_H, "art")
    # Drag arrows: up from the bottom edge, and right from the left edge (the card's own axes).
    kids.append('<path name="arrow1" x="%s" y="%s" fill="#FFD54F" fillAlpha="0.85" line="#5D4037" lineWidth="1.5" '
                'd="M 0 -34 L 16 -12 L 6 -12 L 6 14 L -6 14 L -6 -12 L -16 -12 Z"/>' % (f(SQ_W * 0.5), f(SQ_H * 0.84)))
    kids.append('<path name="arrow2" x="%s" y="%s" fill="#FFD54F" fillAlpha="0.85" line="#5D4037" lineWidth="1.5" '
                'd="M 34 0 L 12 16 L 12 6 L -14 6 L -14 -6 L 12 -6 L 12 -16 Z"/>' % (f(SQ_W * 0.2), f(SQ_H * 0.5)))
    return '<symbol name="BackPoker">\n    %s\n  </symbol>' % "\n    ".join(kids)


def finger():
    return ('<symbol name="FigerLeftPic">\n'
            '    <shape name="fingerBody" fill="#E8B890" line="#8D5B3A" lineWidth="1.5" rule="nonzero">'
            '<circle x="60" y="60" r="12"/><path d="M 51 69 L 69 51 L 19 1 L 1 19 Z"/></shape>\n'
            '    <shape name="nail" fill="#F8DCC8" line="#B07A58" lineWidth="1" rule="nonzero">'
            '<circle x="57" y="57" r="6.5"/><path d="M 52 62 L 62 52 L 54 44 L 44 54 Z"/></shape>\n'
            '    <rect name="room" width="80" height="80" fill="#000000" fillAlpha="0"/>\n'
            '  </symbol>')


def tip():
    return ('<symbol name="miPokerTip">\n'
            '    <roundrect name="tipBg" width="60" height="36" radius="8" fill="#546E7A" line="#ECEFF1" lineWidth="1.5"/>\n'
            '    <text name="pokerNumtxt" x="0" y="4" width="60" height="28" size="20" bold="true" align="center" color="#FFFFFF">1</text>\n'
            '    <frame/>\n'
            '    <frame><set target="tipBg" tint="#FFC107"/><set target="pokerNumtxt" tint="#3E2723"/></frame>\n'
            '  </symbol>')


def open_button():
    return ('<symbol name="OpenPokerBtn">\n'
            '    <roundrect name="bg" width="150" height="54" radius="12" fill="#C62828" line="#FFE9A8" lineWidth="2"/>\n'
            '    <text name="label" x="0" y="13" width="150" height="30" size="19" bold="true" align="center" color="#FFFFFF">全开 OPEN ALL</text>\n'
            '    <frame label="up"/>\n'
            '    <frame label="over"><set target="bg" tint="#E53935"/></frame>\n'
            '    <frame label="down"><set target="bg" tint="#8E1B1B"/><set target="label" y="15"/></frame>\n'
            '    <frame label="no"><set target="bg" tint="#757575"/></frame>\n'
            '  </symbol>')


def small_button(name, text):
    return ('<symbol name="%s">\n'
            '    <roundrect name="bg" width="60" height="40" radius="8" fill="#37474F" line="#ECEFF1"/>\n'
            '    <text name="label" x="0" y="9" width="60" height="24" size="14" align="center" color="#FFFFFF">%s</text>\n'
            '  </symbol>' % (name, text))


def mipoker_bg():
    return ('<symbol name="MiPokerBg">\n'
            '    <rect name="dim" width="1136" height="640" fill="#06140E" fillAlpha="0.82"/>\n'
            '    <roundrect name="felt" x="240" y="34" width="564" height="398" radius="18" fill="#0F5132" line="#C9A227" lineWidth="3"/>\n'
            '    <text name="whoPokerTxt" x="830" y="60" width="280" height="44" size="28" bold="true" align="center" color="#FFE9A8"></text>\n'
            '    <instance name="openPokerBtn" symbol="OpenPokerBtn" x="895" y="300"/>\n'
            '    <instance name="rotationPokerBtn_L" symbol="RotateLeftBtn" x="830" y="200" visible="false"/>\n'
            '    <instance name="rotationPokerBtn_R" symbol="RotateRightBtn" x="1000" y="200" visible="false"/>\n'
            '    <instance name="resetBtn" symbol="ResetPokerBtn" x="915" y="200" visible="false"/>\n'
            '    <text name="messageTxt" x="262" y="590" width="600" height="32" size="18" align="center" color="#FFFFFF"></text>\n'
            '  </symbol>')


def board(name, width, with_titles, pt, bt, strips):
    """A dealt-card board: player and banker strips, their titles and the two point texts."""
    kids = []
    for (sx, sy, sw, sh, color) in strips:
        kids.append('<roundrect x="%s" y="%s" width="%s" height="%s" radius="8" fill="%s" fillAlpha="0.92" line="#E0E0E0" lineWidth="1"/>'
                    % (f(sx), f(sy), f(sw), f(sh), color))
    if with_titles:
        kids.append('<text name="playerTitle" x="%s" y="%s" width="110" height="22" size="14" bold="true" color="#E3F2FD">闲 PLAYER</text>' % (f(strips[0][0] + 6), f(strips[0][1] + 3)))
        kids.append('<text name="bankerTitle" x="%s" y="%s" width="110" height="22" size="14" bold="true" color="#FFEBEE">庄 BANKER</text>' % (f(strips[1][0] + 6), f(strips[1][1] + 3)))
    kids.append('<text name="playerpoint" x="%s" y="%s" width="40" height="38" size="28" bold="true" align="center" color="#FFFFFF"></text>' % (f(pt[0]), f(pt[1])))
    kids.append('<text name="bankerpoint" x="%s" y="%s" width="40" height="38" size="28" bold="true" align="center" color="#FFFFFF"></text>' % (f(bt[0]), f(bt[1])))
    return '<symbol name="%s">\n    %s\n  </symbol>' % (name, "\n    ".join(kids))


def group(name, card_symbol, places):
    kids = []
    for i, (x, y, turned) in enumerate(places, start=1):
        kids.append('<instance name="poker%d" symbol="%s" x="%s" y="%s"%s/>' % (i, card_symbol, f(x), f(y), ' rotation="90"' if turned else ""))
    return '<symbol name="%s">\n    %s\n  </symbol>' % (name, "\n    ".join(kids))


def clock():
    digits = []
    for d in range(10):
        digits.append('<frame><set target="digit" text="%d"/></frame>' % d)
    out = []
    out.append('<symbol name="CountDownDigit">\n'
               '    <text name="digit" x="0" y="0" width="30" height="44" size="34" bold="true" align="center" color="#FFFFFF">0</text>\n'
               '    %s\n  </symbol>' % "\n    ".join(digits))
    out.append('<symbol name="CountDownDigits">\n'
               '    <instance name="countDown1" symbol="CountDownDigit" x="0" y="0"/>\n'
               '    <instance name="countDown2" symbol="CountDownDigit" x="28" y="0"/>\n'
               '  </symbol>')
    out.append('<symbol name="MiTimeMC" frame="StopTime">\n'
               '    <roundrect name="clockBg" width="100" height="66" radius="12" fill="#455A64" line="#ECEFF1" lineWidth="2"/>\n'
               '    <text name="phase" x="0" y="45" width="100" height="18" size="12" align="center" color="#ECEFF1">STOP</text>\n'
               '    <instance name="countDownMc" symbol="CountDownDigits" x="22" y="2"/>\n'
               '    <frame label="BetTime"><set target="clockBg" tint="#2E7D32"/><set target="phase" text="咪牌 SQUEEZE"/></frame>\n'
               '    <frame label="DealTime"><set target="clockBg" tint="#1565C0"/><set target="phase" text="发牌 DEAL"/></frame>\n'
               '    <frame label="StopTime"><set target="phase" text="停止 STOP"/></frame>\n'
               '    <frame label="CountDownTime"><set target="clockBg" tint="#C62828"/><set target="phase" text="快 HURRY"/></frame>\n'
               '  </symbol>')
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, "assets", "art", "cards", "cards.xml")
    symbols = [
        card_clip("PokerCard", SMALL_W, SMALL_H),
        card_clip("MiPokerCard", SMALL_W, SMALL_H, marker=True),
        mipoker(),
        back_poker(),
        finger(),
        tip(),
        open_button(),
        small_button("RotateLeftBtn", "⟲"),
        small_button("RotateRightBtn", "⟳"),
        small_button("ResetPokerBtn", "↺"),
        mipoker_bg(),
        # The table's board: player half on the left, banker half on the right; the card group
        # sits 8 below the board's top.
        board("PokerBgMc", 360, True, (136, 4), (316, 4),
              [(0, 0, 178, 116, "#1E3A8A"), (182, 0, 178, 116, "#8B1E1E")]),
        group("PokerAllMC", "PokerCard", [(6, 26, False), (188, 26, False), (54, 26, False), (236, 26, False),
                                          (164, 35, True), (346, 35, True)]),
        # The squeeze panel's row, placed by the panel at (-14, -130) with its cards at (40, 495).
        board("PointLan", 230, False, (222, 505), (222, 585),
              [(34, 488, 232, 76, "#1E3A8A"), (34, 568, 232, 76, "#8B1E1E")]),
        group("MiPokerC", "MiPokerCard", [(0, 0, False), (0, 80, False), (48, 0, False), (48, 80, False),
                                          (158, 9, True), (158, 89, True)]),
    ] + clock()
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n')
        out.write("<!-- Made by tools/cards/cardart.py: cards, the dealt-card boards, the squeeze panel and its clock. -->\n")
        out.write("<art>\n  " + "\n\n  ".join(symbols) + "\n</art>\n")
    print(path)


if __name__ == "__main__":
    sys.exit(main())
