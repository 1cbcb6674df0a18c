#!/usr/bin/env bash
# The layers depend one way: no file includes a header of a layer above its own. Prints each wrong
# include as "file:line: include" and exits 1 when there is one; run by the build, ctest and test.sh.
set -u
cd "$(dirname "$0")/.." || exit 2

# The layers, lowest first: a name, its folders (under src/), and the includes it must not make.
# The window side from the bottom: the shared window core (the viewer state, string tables, settings,
# table, job rules), the tool box and side windows, the main window, the program.
viewer_core='viewer/(app|lang|settings|table|jobs|state)'
main_window='viewer/(main|layout|grid|source|about|timers)'
qt='<Q[A-Za-z]*>'
rules=(
  "platform|platform|\"(storage|engine|controls|viewer|toolbox|app)/|$qt"
  "storage|storage|\"(engine|controls|viewer|toolbox|app)/|$qt"
  "engine|engine|\"(controls|viewer|toolbox|app)/|$qt"
  "toolbox core|toolbox/core toolbox/net|\"(controls|viewer|app)/|\"toolbox/[a-z]+/|\"toolbox/[A-Za-z]+\\.h|$qt"
  "controls|controls|\"(viewer|toolbox|app)/"
  "shared window core|$(echo viewer/{app,lang,settings,table,jobs,state})|\"(toolbox|app)/|\"$main_window/"
  "tool box|toolbox|\"$main_window/|\"app/"
  "main window|$(echo viewer/{main,layout,grid,source,about,timers})|\"app/"
  # the windows see the engine through PZ.h, which only names the controller
  "windows|controls viewer toolbox app|\"engine/(ctrl/PZCtrl|player/)[A-Za-z/]*\\.h"
)

status=0
for rule in "${rules[@]}"; do
  # the last field takes the rest of the line: the forbidden includes, "|" between them
  IFS='|' read -r name folders forbidden <<<"$rule"
  for folder in $folders; do
    [ -d "src/$folder" ] || continue
    while IFS= read -r hit; do
      # the Qt-free tool box core may include its own two folders
      if [ "$name" = "toolbox core" ] && grep -qE '#include "toolbox/(core|net)/' <<<"$hit"; then continue; fi
      echo "$hit   (not allowed in the $name layer)"
      status=1
    done < <(grep -rnE "#include[[:space:]]*($forbidden)" "src/$folder" --include='*.h' --include='*.cpp' 2>/dev/null)
  done
done
[ $status = 0 ] || echo "check_layers: a lower layer includes a header of a higher one (see docs/ARCHITECTURE.md)" >&2
exit $status
