#!/usr/bin/env bash
# The bot's time figures: every level line has the CPU time it took, no more than its wall time,
# and the group and summary lines give CPU seconds and game seconds per CPU second that agree
# with the figures beside them, within their rounding.
set -u
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
if ! "$exe" --headless --autoplay --levels 1-2 --data-dir "$work/data" >"$work/out" 2>"$work/err"; then
    cat "$work/out" "$work/err"
    exit 1
fi
awk '
function fail(why) { print "bad figures: " why; failed = 1 }
# The number written between `before` and `after` in the line, or -1.
function figure(line, before, after,    at) {
    if (!match(line, before "[0-9.]+" after))
        return -1
    return substr(line, RSTART + length(before), RLENGTH - length(before) - length(after)) + 0
}
# Game seconds per CPU second as printed (`factor`) against the printed game and CPU seconds,
# which are rounded to 1 s and 0.1 s.
function check_factor(what, game, cpu, factor,    low, high) {
    if (game < 0 || cpu < 0 || factor < 0)
        return fail(what ": no cpu or game/cpu figure: " $0)
    low = (game - 0.5) / (cpu + 0.05) - 0.5
    high = cpu > 0.05 ? (game + 0.5) / (cpu - 0.05) + 0.5 : 1e300
    if (factor < low || factor > high)
        fail(what ": game/cpu " factor "x for game " game " s and cpu " cpu " s")
}
NR == 1 {
    for (i = 1; i <= NF; ++i)
        column[$i] = i
    if (!("cpu_ms" in column) || !("wall_ms" in column))
        fail("no cpu_ms or wall_ms column: " $0)
    next
}
$1 ~ /^[0-9]+$/ {
    ++levels
    cpu = $column["cpu_ms"]
    # One thread: its CPU time cannot exceed the time that passed, beyond the rounding.
    if (!(cpu > 0) || cpu > $column["wall_ms"] + 1)
        fail("level " $1 ": cpu_ms " cpu ", wall_ms " $column["wall_ms"])
    levelCpuMs += cpu
    next
}
/^group / {
    ++groups
    check_factor("group", figure($0, "game ", " s"), figure($0, "cpu ", " s"), figure($0, "game/cpu ", "x"))
}
/^summary: / {
    ++summaries
    cpu = figure($0, "cpu ", " s")
    check_factor("summary", figure($0, "game ", " s"), cpu, figure($0, "game/cpu ", "x"))
    if (cpu >= 0 && (cpu - levelCpuMs / 1000 > 0.05 + levels * 0.0005 || levelCpuMs / 1000 - cpu > 0.05 + levels * 0.0005))
        fail("summary cpu " cpu " s, the levels " levelCpuMs " ms")
}
END {
    if (levels != 2 || groups != 1 || summaries != 1)
        fail(levels " level lines, " groups " group lines, " summaries " summaries")
    exit failed
}' "$work/out" || { cat "$work/out"; exit 1; }
