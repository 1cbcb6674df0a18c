#!/bin/sh
# Runs a test program that shows web pages on an X screen: the person's own when there is one, else a
# virtual one from xvfb-run. Without either the program runs as it is and skips its cases, saying why.
if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
fi
exec "$@"
