"""Stores a quality level in a fresh home's WebKit local storage for the app's origin,
so the desktop window starts at that level (it reads the key once at start), and
optionally the quality change the metered build makes later ("<level>@<seconds>").

    python3 seed_webkit_level.py <home> <level> [<switch>]

The file and its layout are the ones WebKitGTK 4.1 writes under the app's data folder:
one SQLite file per origin, values as UTF-16LE.
"""
import os
import sqlite3
import sys

home, level = sys.argv[1], sys.argv[2]
switch = sys.argv[3] if len(sys.argv) > 3 else None
folder = os.path.join(home, ".local", "share", "quentora", "localstorage")
os.makedirs(folder, exist_ok=True)
db = sqlite3.connect(os.path.join(folder, "quentora_app_0.localstorage"))
db.execute(
    "CREATE TABLE IF NOT EXISTS ItemTable "
    "(key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)"
)
db.execute("INSERT INTO ItemTable VALUES (?, ?)", ("quentora.quality", level.encode("utf-16-le")))
if switch:
    db.execute(
        "INSERT INTO ItemTable VALUES (?, ?)", ("quentora.meter.switch", switch.encode("utf-16-le"))
    )
db.commit()
db.close()
