# Writes the play scene's interface (assets/Scenes/MainGame/Interface.json) and the text
# drop templates under assets/Text: run it after changing the layout here.
import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

CAPTION = [0.70, 0.77, 0.92, 1]
WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.82, 0.30, 1]

def obj(name, pos=(0, 0, 0), comps=None, children=None, **extra):
    o = {"name": name, "position": [pos[0], pos[1], pos[2] if len(pos) > 2 else 0]}
    o.update(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o

def text(t, font, color=WHITE, **kw):
    c = {"type": "Text", "text": t, "fontSize": font, "color": color}
    c.update(kw)
    return c

def image(sprite, size, color=WHITE, **kw):
    c = {"type": "Image", "sprite": sprite, "size": list(size), "color": color}
    c.update(kw)
    return c

def click(method, arg=0):
    return {"type": "Button", "onClick": [{"target": "UiPanel", "method": method, "arg": arg}]}

def pill_button(name, pos, label, icon, color, method, anchor="center", size=(380, 150), arg=0):
    w, h = size
    return obj(name, pos, [image("button", size, color, anchor=anchor), click(method, arg)], [
        obj("Icon", (-w / 2 + 70, 6), [image(icon, (76, 76))]),
        obj("Label", (34, 6), [text(label, 52, WHITE, size=[w - 150, 90])]),
    ])

def round_button(name, pos, icon, color, method, anchor, size=130, arg=0, **extra):
    return obj(name, pos, [image("round", (size, size), color, anchor=anchor), click(method, arg)], [
        obj("Icon", (0, 5), [image(icon, (size * 0.6, size * 0.6))]),
    ], **extra)

def top(x, y, comps, name, children=None):
    for c in comps:
        if c["type"] in ("Image", "Text"):
            c.setdefault("anchor", "top")
            break
    return obj(name, (x, y), comps, children)

columns = [(-390, "LEVEL", "TextLevel", 58, WHITE), (-130, "TILES", "TextTiles", 50, WHITE),
           (130, "TIME", "TextTime", 50, WHITE), (390, "SCORE", "TextScore", 60, GOLD)]

hud = []
hud.append(obj("Background", (0, 0), [image("none", (0, 0))]))
hud.append(top(0, -150, [image("panel", (1048, 272))], "HudFrame"))
for x, cap, name, size, color in columns:
    hud.append(top(x, -62, [text(cap, 30, CAPTION, size=[250, 40])], "Caption" + name[4:]))
for x, cap, name, size, color in columns:
    hud.append(top(x, -122, [text("", size, color, size=[250, 70])], name))
# Second row: board progress, lives, sound.
hud.append(top(-170, -222, [image("barBack", (640, 30))], "TimeBarBack"))
hud.append(obj("TimeBar0", (-486, -222), [
    image("bar", (632, 22), [0.35, 0.85, 0.55, 1], anchor="top", pivot=[0, 0.5]),
    {"type": "ScoreBarScript"}], scale=[0, 1, 1]))
for i, x in enumerate((210, 274, 338)):
    hud.append(top(x, -222, [image("lifeEmpty", (58, 58))], "LifeSlot%d" % i))
for i, x in enumerate((210, 274, 338)):
    hud.append(top(x, -222, [image("life", (58, 58))], "ImageLife%d" % i))
hud.append(top(300, -222, [text("", 40, [1.0, 0.45, 0.45, 1], size=[120, 56], align="left")], "TextLife"))
hud.append(round_button("ButtonSoundOn", (452, -222), "iconSoundOn", [0.30, 0.55, 0.95, 1],
                        "OnButtonSound", "top", size=96, arg=1))
hud.append(round_button("ButtonSoundOff", (452, -222), "iconSoundOff", [0.55, 0.58, 0.66, 1],
                        "OnButtonSound", "top", size=96, arg=0))
hud.append(obj("BonusImageOrg", (0, 0, -10)))
# Bottom corners: hint and reshuffle at the left, aim help at the right; high enough to stay
# on the screen when a tall screen lowers the whole panel.
hud.append(round_button("ButtonHint", (-440, 200), "iconHint", [0.98, 0.72, 0.22, 1],
                        "OnButtonHint", "bottom"))
hud.append(round_button("ButtonReshuffle", (-290, 200), "iconReshuffle", [0.62, 0.45, 0.95, 1],
                        "OnButtonReshuffle", "bottom"))
hud.append(round_button("ButtonTarget", (440, 200), "iconTarget", [0.30, 0.75, 0.80, 1],
                        "OnButtonTarget", "bottom"))
hud.append(obj("Editor", (0, 260), [{"type": "Rect", "anchor": "bottom", "size": [700, 120]}], [
    obj("KinematicToggle", (-260, 0), [image("cell", (100, 100)),
        {"type": "Toggle", "isOn": False,
         "onValueChanged": [{"target": "Scripts", "method": "CheckKinematicToggle"}]}]),
    pill_button("Save", (-20, 0), "SAVE", "iconSave", [0.30, 0.70, 0.45, 1], "OnButtonSave",
                size=(230, 110)),
    pill_button("Load", (230, 0), "LOAD", "iconLoad", [0.30, 0.55, 0.95, 1], "OnButtonLoad",
                size=(230, 110)),
]))
hud.append(pill_button("PbStart", (0, 330), "START", "iconPlay", [0.25, 0.78, 0.42, 1],
                       "OnButtonStart", anchor="bottom", size=(400, 150)))
hud.append(obj("TextNor", (0, 30), [text("", 26, CAPTION, anchor="bottom", size=[1000, 40])]))
hud.append(obj("TextNotice", (0, 200), [text("", 34, [1.0, 0.6, 0.5, 1], anchor="bottom",
                                              size=[1000, 50])]))

def dialog(name, title, title_color, rows, buttons, frame_h):
    title_obj = [] if title is None else [
        obj("Glow", (0, frame_h / 2 - 20), [image("glow", (640, 260), [1, 0.85, 0.4, 0.35])]),
        obj("Title", (0, frame_h / 2 - 60), [text(title, 88, title_color, size=[820, 120],
                                                     outline=3.0,
                                                     outlineColor=[0.25, 0.12, 0.02, 1]),
                                                {"type": "TextSpacing", "_textSpacing": 6}]),
    ]
    canvas = [
        obj("Dim", (0, 0), [image("white", (0, 0), [0.0, 0.02, 0.06, 0.62], anchor="stretch",
                                  safeArea=False, blocksPointer=True)]),
        obj("Frame", (0, 40), [image("dialog", (900, frame_h))]),
    ] + title_obj + rows + buttons
    return obj(name, children=[obj("Canvas", (0, 0), [{"type": "Canvas", "sortOrder": 10}], canvas)])

def clear_dialog(name, title):
    rows = [
        obj("CaptionLevel", (0, 330), [text("LEVEL", 36, CAPTION, size=[600, 50])]),
        obj("TextFinalLevel", (0, 262), [text("", 76, WHITE, size=[600, 90])]),
        obj("CaptionScore", (0, 160), [text("SCORE", 36, CAPTION, size=[600, 50])]),
        obj("TextFinal", (0, 60), [text("", 120, GOLD, size=[760, 140])]),
    ]
    buttons = [
        pill_button("ButtonAgain", (-205, -150), "AGAIN", "iconAgain", [0.30, 0.55, 0.95, 1],
                    "OnButtonAgain"),
        pill_button("ButtonNext", (205, -150), "NEXT", "iconNext", [0.25, 0.78, 0.42, 1],
                    "OnButtonNext"),
        pill_button("ButtonExit", (0, -330), "LEVELS", "iconExit", [0.55, 0.58, 0.68, 1],
                    "OnButtonExit"),
    ]
    return dialog(name, title, GOLD, rows, buttons, 1000)

over = dialog("OverPanel", None, [1.0, 0.42, 0.38, 1], [
    obj("TextOver", (0, 170), [text("No lives left", 46, CAPTION, size=[760, 70])]),
], [
    pill_button("ButtonAgain", (-205, -20), "AGAIN", "iconAgain", [0.30, 0.55, 0.95, 1],
                "OnButtonAgain"),
    pill_button("ButtonNext", (205, -20), "NEXT", "iconNext", [0.25, 0.78, 0.42, 1],
                "OnButtonNext"),
    pill_button("ButtonExit", (0, -200), "LEVELS", "iconExit", [0.55, 0.58, 0.68, 1],
                "OnButtonExit"),
], 760)

scene = {"objects": [obj("UiPanel", comps=[{"type": "AudioSource", "volume": 1.0}, {"type": "PlayScript"}],
    children=[
        obj("MenuPanel", children=[obj("Canvas", (0, 0), [{"type": "Canvas"}], hud)]),
        clear_dialog("FinalPanel", "LEVEL CLEAR"),
        clear_dialog("FinalPanel9", "ALL CLEAR!"),
        over,
        obj("BannerCanvas", (0, 0), [{"type": "Canvas", "worldView": True,
                                      "viewOrigin": [-100, -97, 210], "viewScale": 100,
                                      "viewAnchor": [0.5, 1], "viewOffset": [0, -420],
                                      "sortOrder": -1}], [
            obj("Banner", (-100, -92, 210), [{"type": "PlayHintLevelMess"}], [
                obj("BannerBack", (0, 0), [image("panel", (720, 130), [1, 1, 1, 0.95])],
                    scale=[0.01, 0.01, 1]),
                obj("LevelMess", (0, 0), [text("", 72, GOLD, size=[680, 110], outline=2.5,
                                               outlineColor=[0.2, 0.1, 0.0, 1]),
                                          {"type": "TextSpacing", "_textSpacing": 4}],
                    scale=[0.01, 0.01, 1]),
            ]),
        ]),
    ]), obj("Effects", comps=[
        {"type": "FinalProc"},
        {"type": "SpecialEffectsScript", "fireEffect": "Particles/MyRainbowExplode2Paired"},
    ]),
    # Only the new-record drop of this one is used; the game-over title is the effects' own.
    obj("RecordText", comps=[
        {"type": "TextProc", "NewRecordObj": "Text/text_newrecord",
         "NewRecordObjSpeed": [10, -10], "NewRecordObjStartPosition": [0, 4, -8],
         "NewRecordObjEndPosition": [0, 0, -8]},
    ])]}
for o in scene["objects"]:
    o.pop("position", None)

def drop_template(name, label, origin, offset, color, spin=False, width=900, font=104):
    t = text(label, font, color, size=[width, 130], outline=3.5, outlineColor=[0.15, 0.05, 0.02, 1])
    comps = [t, {"type": "TextSpacing", "_textSpacing": 8}]
    if spin:
        comps.append({"type": "AutoRotate", "StatusFlag": 1})
    return {"name": name, "components": [{"type": "Canvas", "worldView": True, "viewOrigin": origin,
                                           "viewScale": 60, "viewAnchor": [0.5, 0.5],
                                           "viewOffset": offset, "sortOrder": 20}],
            "children": [{"name": "Text", "scale": [1 / 60, 1 / 60, 1], "components": comps}]}

# The game-over title lands on its dialog's top edge: narrower than the dialog's frame.
json.dump(drop_template("text_gameover", "GAME OVER", [0, 0, -4.9], [0, 330], [1.0, 0.45, 0.4, 1],
                        width=760),
          open(ASSETS + "/Text/text_gameover.json", "w"), indent=1)
# The new-record text lands across the clear dialog's top edge, like a ribbon: above the
# dialog it would lie over the panel on a wide screen.
json.dump(drop_template("text_newrecord", "NEW RECORD!", [0, 0, -8], [0, 545], GOLD, spin=True,
                        font=84),
          open(ASSETS + "/Text/text_newrecord.json", "w"), indent=1)
json.dump(scene, open(ASSETS + "/Scenes/MainGame/Interface.json", "w"), indent=1)

# A caught item's badge: it pops up where the paddle caught the item, flies to the panel (the
# paddle points it at its place there) and fades away.
def caught_badge(name, widget):
    widget.update({"anchor": "bottom-left", "safeArea": False})
    return {"name": "Caught" + name, "components": [
        widget,
        {"type": "GuiMoveToScript", "Status": 10, "Speed": 3200, "DelayTime": 0.08,
         "MoveTime": 0.6},
        {"type": "ObjFadeoutScript", "DelayTime": 0.7, "LifeTime": 0.25, "Speed": 0.1},
    ]}

for item, label, color in [("Item1", "+BALL", [1.0, 0.85, 0.2, 1]),
                           ("Item2", "BIG BALL", [1.0, 0.6, 0.2, 1]),
                           ("Item3", "WIDE", [0.45, 0.7, 1.0, 1]),
                           ("Item4", "NARROW", [0.8, 0.5, 1.0, 1]),
                           ("Item5", "IRON", [0.8, 0.82, 0.88, 1])]:
    badge = caught_badge(item, text(label, 64, color, size=[420, 90], outline=3.0,
                                    outlineColor=[0.1, 0.05, 0.02, 1]))
    json.dump(badge, open(ASSETS + "/CellsObject/Caught%s.json" % item, "w"), indent=1)
json.dump(caught_badge("Item8", image("life", (96, 96))),
          open(ASSETS + "/CellsObject/CaughtItem8.json", "w"), indent=1)
