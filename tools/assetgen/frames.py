"""The frames of the console's atlas, by the names the console looks them up with."""
from . import background, case_parts, lcd

# Wide frames stored turned in the texture, so both storage forms are in use.
ROTATED = ("score.png", "hiscore.png", "speed.png", "level.png")
PINNED = ("bg4.png",)


def brick_retro():
    pics = {"bg4.png": background.draw(),
            "black.png": lcd.cell(True),
            "empty.png": lcd.cell(False),
            "tea.png": lcd.tea(),
            "sound_on.png": lcd.sound(True),
            "sound_off.png": lcd.sound(False)}
    for numeral in "0123456789":
        pics[f"{numeral}.png"] = lcd.digit(numeral)
    for name in lcd.LABEL_TEXT:
        pics[f"{name}.png"] = lcd.label(name)
    for pressed in (False, True):
        state = 0 if pressed else 1
        for direction in ("up", "down", "left", "right"):
            pics[f"{direction}_{state}.png"] = case_parts.round_button(case_parts.DIRECTION_SIZE, pressed,
                                                                       case_parts.arrow_glyph(direction))
        pics[f"turn_{state}.png"] = case_parts.round_button(case_parts.ROTATE_SIZE, pressed,
                                                            case_parts.rotate_glyph)
    for kind, reset in (("1", True), ("2", False)):
        for selected in (False, True):
            pics[f"small_{kind}{int(selected)}.png"] = case_parts.pill(reset, selected)
    return pics
