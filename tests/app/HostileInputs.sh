#!/usr/bin/env bash
# Hostile files, stores, scenes and signals, run against the game as a player would meet them.
# Usage: HostileInputs.sh CASE TILEBREAK WORKDIR ASSETS [KILLS]
# Exit 0 when the game behaved, 1 when it did not, 77 when this machine cannot stage the case.
set -u
case_name=$1 exe=$2 work=$3 assets=$4 kills=${5:-5}

rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
mounted=()
cleanup() { for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null; done; }
trap cleanup EXIT

# A tmpfs of SIZE at DIR, or exit 77 where this process may not mount one.
scratch_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2,mode=0777" tmpfs "$1" 2>/dev/null || { echo "no tmpfs: needs root" >&2; exit 77; }
    mounted+=("$1")
}

# The level numbers the bot printed as cleared and saved, from its table.
saved_levels() {
    awk 'NR == 1 { for (i = 1; i <= NF; ++i) { if ($i == "result") r = i; if ($i == "saved") s = i } next }
         r && s && $r == "cleared" && $s == "yes" { print $1 }' "$1"
}

# Checks the store in DIR against the bot's table OUT: every level printed as cleared and saved
# is recorded, and every level below the highest unlocked one has its record.
check_store() {
    local dir=$1 out=$2 progress unlocked n
    progress=$("$exe" --progress --data-dir "$dir") || fail "--progress failed on $dir"
    for n in $(saved_levels "$out"); do
        grep -Eq "^level $n [^ ]+ best [0-9]+ finished [1-9]" <<<"$progress" ||
            fail "level $n was printed as saved but is not in the store:"$'\n'"$progress"
    done
    grep -q "^no progress yet" <<<"$progress" && return 0
    unlocked=$(sed -n 's/^unlocked up to level \([0-9]*\)$/\1/p' <<<"$progress")
    for ((n = 1; n < unlocked; ++n)); do
        grep -Eq "^level $n [^ ]+ best [0-9]+ finished [1-9]" <<<"$progress" ||
            fail "level $unlocked is unlocked without the record of level $n:"$'\n'"$progress"
    done
}

case $case_name in
progress_creates_nothing)
    out=$(TILEBREAK_DATA_DIR="$work/none" "$exe" --progress) || fail "--progress failed"
    grep -q "^no progress yet$" <<<"$out" || fail "unexpected: $out"
    [[ ! -e $work/none ]] || fail "--progress created $work/none"
    ;;
dump_layout_endless)
    timeout 60 "$exe" --dump-layout /dev/zero >/dev/null 2>"$work/err"
    rc=$?
    [[ $rc == 2 ]] || fail "exit $rc"
    [[ $(wc -l <"$work/err") == 1 ]] && grep -q "larger than" "$work/err" || fail "$(cat "$work/err")"
    ;;
dump_layout_huge)
    record='S01,006,000,10400,00200,03000,00000,00000,00000,180,180,180,*'
    for records in 100000 10000; do
        awk -v n=$records -v r="$record" 'BEGIN { for (i = 0; i < n; ++i) print r }' >"$work/layout.txt"
        timeout 60 "$exe" --dump-layout "$work/layout.txt" >/dev/null 2>"$work/err"
        rc=$?
        [[ $rc == 2 ]] || fail "$records records: exit $rc"
        [[ $(wc -l <"$work/err") == 1 ]] || fail "$records records: $(cat "$work/err")"
    done
    grep -q "layout refused: 10000 records" "$work/err" || fail "$(cat "$work/err")"
    ;;
full_disk)
    # Room for the first level's result, then the disk is full: the bot says which levels were
    # not saved, exits non-zero, and what it called saved is in the store.
    scratch_disk "$work/disk" 64k
    "$exe" --headless --autoplay --levels 1-4 --data-dir "$work/disk" >"$work/out" 2>"$work/err"
    rc=$?
    [[ $rc != 0 ]] || fail "the bot exited 0 on a full disk"
    grep -q "^not saved: [1-9]" "$work/out" || fail "no 'not saved' line: $(cat "$work/out")"
    grep -q "Progress could not be saved: the disk is full" "$work/err" || fail "$(cat "$work/err")"
    check_store "$work/disk" "$work/out"
    ;;
read_only_folder)
    # Progress made earlier stays readable on a read-only folder, and new results are refused
    # out loud.
    scratch_disk "$work/disk" 1m
    "$exe" --headless --autoplay --levels 1-2 --data-dir "$work/disk" >"$work/out" 2>&1 || fail "$(cat "$work/out")"
    mount -o remount,ro "$work/disk" || exit 77
    "$exe" --headless --autoplay --levels 3-3 --data-dir "$work/disk" >"$work/out3" 2>"$work/err"
    [[ $? != 0 ]] || fail "the bot exited 0 on a read-only folder"
    grep -q "read-only" "$work/err" || fail "$(cat "$work/err")"
    progress=$("$exe" --progress --data-dir "$work/disk") || fail "--progress on a read-only folder"
    grep -q "^unlocked up to level 3$" <<<"$progress" || fail "$progress"
    ;;
interrupted_bot)
    # The bot's own temporary store goes when it is stopped, and it ends by that signal.
    for signal in INT TERM; do
        mkdir -p "$work/tmp-$signal"
        TMPDIR="$work/tmp-$signal" "$exe" --headless --autoplay --levels 1-240 >/dev/null 2>&1 &
        pid=$!
        for ((i = 0; i < 100; ++i)); do
            compgen -G "$work/tmp-$signal/tilebreak-autoplay-*/progress.db" >/dev/null && break
            sleep 0.1
        done
        sleep 0.5
        kill -"$signal" $pid
        wait $pid
        rc=$?
        expected=$((128 + $(kill -l "$signal")))
        [[ $rc == "$expected" ]] || fail "SIG$signal: exit $rc, not $expected"
        left=$(ls -A "$work/tmp-$signal")
        [[ -z $left ]] || fail "SIG$signal left $left behind"
    done
    ;;
missing_scene | broken_scene)
    cp -r "$assets" "$work/assets"
    if [[ $case_name == missing_scene ]]; then
        rm "$work/assets/Scenes/MainGame.json"
    else
        echo '{"objects": [ {"name": ' >"$work/assets/Scenes/MainGame.json"
    fi
    timeout 60 "$exe" --headless --autoplay --levels 1-3 --assets "$work/assets" --data-dir "$work/data" \
        >"$work/out" 2>"$work/err"
    rc=$?
    [[ $rc != 0 && $rc != 124 ]] || fail "exit $rc"
    grep -q "MainGame" "$work/err" || fail "no reason on stderr: $(cat "$work/err")"
    ! grep -q "timeout" "$work/out" || fail "played on: $(cat "$work/out")"
    ;;
missing_layout)
    cp -r "$assets" "$work/assets"
    rm "$work/assets/LevelTab/LevelE/01_me_Y33.txt"
    "$exe" --headless --autoplay --levels 1-2 --assets "$work/assets" --data-dir "$work/data" \
        >"$work/out" 2>"$work/err"
    [[ $? != 0 ]] || fail "exit 0 with a level that cannot be loaded"
    grep -q "01_me_Y33" "$work/err" && grep -q "level 1 01_me_Y33 could not be loaded" "$work/err" ||
        fail "$(cat "$work/err")"
    grep -Eq "^2 +02_me_Y27 +cleared" "$work/out" || fail "the next level was not played: $(cat "$work/out")"
    ;;
random_kills)
    # Kills at random moments of a bot run: what it printed as saved is there, and no level is
    # unlocked without the record of the level before it.
    longest=${KILL_WITHIN_S:-6}
    for ((k = 1; k <= kills; ++k)); do
        dir="$work/k$k"
        "$exe" --headless --autoplay --levels 1-240 --data-dir "$dir" >"$work/out" 2>/dev/null &
        pid=$!
        sleep "$(awk -v s=$RANDOM -v m="$longest" 'BEGIN { srand(s); printf "%.3f", 0.05 + rand() * m }')"
        kill -KILL $pid 2>/dev/null
        wait $pid 2>/dev/null
        check_store "$dir" "$work/out"
        echo "kill $k: $(saved_levels "$work/out" | wc -l) levels printed as saved, $("$exe" --progress --data-dir "$dir" | grep -c '^level ') in the store"
        rm -rf "$dir"
    done
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
exit 0
