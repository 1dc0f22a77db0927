#!/usr/bin/env python3
"""A fake Talvo desktop app for the sign-in tests.

Started as the real one is, with one argument "morvane-talvo://open?url=...".
Reads the request file named by the page's state from the account directory
and calls the redirect address it holds with the state and a ticket (from
FAKE_APP_TICKET, default "app-ticket"). Appends its argument to FAKE_APP_LOG
when that is set.
"""
import json
import os
import sys
import urllib.parse
import urllib.request

arg = sys.argv[1]
if os.environ.get("FAKE_APP_LOG"):
    with open(os.environ["FAKE_APP_LOG"], "a") as f:
        f.write(arg + "\n")
page = urllib.parse.parse_qs(urllib.parse.urlsplit(arg).query)["url"][0]
state = urllib.parse.parse_qs(urllib.parse.urlsplit(page).query)["state"][0]
folder = os.path.join(os.environ["TALVO_KONTO_DIR"], "anmeldung-anfragen")
with open(os.path.join(folder, state + ".json")) as f:
    request = json.load(f)
ticket = os.environ.get("FAKE_APP_TICKET", "app-ticket")
query = urllib.parse.urlencode({"state": request["state"], "ticket": ticket})
urllib.request.urlopen(request["redirect"] + "?" + query, timeout=10).read()
