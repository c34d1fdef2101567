"""Made-up logs that hold each case the --mime output must read right in
every reader: a body line longer than a message line may be, control bytes
in a body, the tilde of code page 932 in a message with a Windows
character and in its reply without one, two logs of one folder whose
numbers repeat, a date line that is no real date, header lines without a
member ID, a body line that begins "From ", and a long handle."""

import os

import reader_tools as tools

# The Windows code page's forms of the characters whose Shift_JIS bytes
# plain Shift_JIS reads otherwise: 81 60, 81 61 and 81 7C.
TILDES = "～∥－"

# Message number -> (what the message shows, its header line after the
# number, its date line, its body lines), in log order. Text, encoded with
# the codec of code page 932.
ROWS = {
    "101": ("a body line of 1,200 bytes",
            "ABC01010  青空 太郎  長い行", "99/03/01 10:00",
            ["長" * 600, "次の行"]),
    "102": ("control bytes", "ABC01020  みどり  制御文字",
            "99/03/01 11:00 101へ",
            ["NUL:\0:ESC:\x1b:BEL:\x07:DEL:\x7f:", "終わり"]),
    "103": ("a Windows character and the tildes",
            "ABC01030  波野  ①と波線", "99/03/01 12:00",
            ["①と" + TILDES]),
    "104": ("the tildes alone, in its reply",
            "ABC01040  Zelk  Re: ①と波線", "99/03/01 12:30 103へ",
            [TILDES + "だけの返信"]),
    "105": ("a date line that is no real date",
            "ABC01050  みどり  日付のない行", "99/13/40 25:70 104へ",
            ["日付が読めません"]),
    "106": ("the handle in the ID's columns", "  ななしさん  IDのない見出し",
            "99/03/02 09:00", ["本文"]),
    "107": ("no ID, no handle", " ", "99/03/02 09:30",
            ["From here on, a line that mbox quotes", "次の行"]),
    "108": ("a long handle", "ABC01080  とても長いハンドルネームの人です  長い名前",
            "99/03/02 10:00", ["本文"]),
}

# What a reader must show for the messages with no member ID.
NO_ID_NAMES = {"106": "ななしさん  ID", "107": ""}
LONG_HANDLE = "とても長いハンドルネームの人です"


def rows_log():
    """The log of ROWS, in Shift_JIS (code page 932)."""
    lines = ["フォーラムのログ"]
    for number, (_, header, date, body) in ROWS.items():
        lines += [f"No. {number} {header}", date, *body]
    lines.append("")
    return "\r\n".join(lines).encode("cp932")


# Two logs whose names share their first three characters, so that -n 3
# gives both the folder "gar": message number -> the number it answers.
# 103 answers a message that neither log holds, 104 one that only the
# other log holds.
SHARED_FOLDER_LOGS = {
    "garden01.log": {"101": None, "102": "101", "103": "999"},
    "garage01.log": {"101": None, "102": "101", "103": "999", "104": "105"},
}
SHARED_FOLDER_LOGS["garden01.log"]["105"] = None


def write_logs(folder):
    """Writes rows.log and the two logs of SHARED_FOLDER_LOGS into
    `folder`; returns their paths, rows.log first."""
    paths = [os.path.join(folder, "rows.log")]
    with open(paths[0], "wb") as f:
        f.write(rows_log())
    for name, tree in SHARED_FOLDER_LOGS.items():
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "wb") as f:
            f.write(tools.forum_log(tree))
    return paths


def message_files(folder):
    """The message files of an output folder, by name."""
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files
