#!/usr/bin/env bash
# Kill -9 trials of the saved game. Each trial kills, at a random moment, either a headless game run
# (store checks at open, the write-behind, the backups at 1, 5, 20 and 60 minutes of play, the final save
# and the quit backup) or a burst of "prefs set" writes; every 25th trial starts in a new folder, so kills
# also land in the first creation of a store. After each kill the save must open with its checks (integrity
# included), the balance and the counter of acknowledged writes must not go back, and at least one good
# backup must be there.
# Usage: bench/save-kill-trials.sh PATH/TO/furlong [TRIALS]   (prints "N passed, M failed")
set -u
F=$1
N=${2:-1000}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
D=$W/save
fails=0
problem() { echo "trial $i: $*" >&2; fails=$((fails + 1)); }
# A random fraction of a second in [0, $1 ms).
pause() { sleep "$(printf '0.%03d' $((RANDOM % $1)))"; }

"$F" --headless --run-for 70 --seed 1 --save-dir "$D" >/dev/null 2>&1 || { echo "the first run failed" >&2; exit 1; }
last=$("$F" prefs get TotalCoins --save-dir "$D")
acked=0
killed=0
finished=0
start=$(date +%s%N)
for i in $(seq 1 "$N"); do
  if [ $((i % 25)) -eq 0 ]; then
    # A first start, killed while the store may be being made.
    fresh=$W/fresh$i
    "$F" --headless --run-for 30 --seed "$i" --save-dir "$fresh" >/dev/null 2>&1 &
    pid=$!
    pause 60
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    "$F" prefs list --save-dir "$fresh" >/dev/null 2>"$W/err" || problem "a new store does not open: $(cat "$W/err")"
    rm -rf "$fresh"
    continue
  fi
  if [ $((i % 2)) -eq 0 ]; then
    # Runs of 1 to 250 minutes of play take about 0.01 to 0.8 s: most are killed while they play, back
    # up or save, some finish (their final save and quit backup then counted as done).
    "$F" --headless --run-for $((60 + RANDOM % 15000)) --seed "$i" --save-dir "$D" >/dev/null 2>&1 &
    pid=$!
    pause 300
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ $? -eq 137 ]; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  else
    # Acknowledged writes: a number is recorded only after "prefs set" said it was saved.
    setsid bash -c 'for n in $(seq '"$((acked + 1))"' '"$((acked + 200))"'); do
        "'"$F"'" prefs set kill_trial_counter int $n --save-dir "'"$D"'" >/dev/null 2>&1 || exit 1
        echo $n > "'"$W/acked.new"'" && mv "'"$W/acked.new"'" "'"$W/acked"'"; done' &
    pid=$!
    pause 300
    kill -9 -- "-$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -f "$W/acked" ] && acked=$(cat "$W/acked")
  fi
  if ! "$F" prefs list --save-dir "$D" >/dev/null 2>"$W/err"; then
    problem "the save does not open: $(cat "$W/err")"
    continue
  fi
  balance=$("$F" prefs get TotalCoins --save-dir "$D")
  [ "$balance" -ge "$last" ] 2>/dev/null || problem "the balance went back from $last to $balance"
  last=$balance
  counter=$("$F" prefs get kill_trial_counter --save-dir "$D" 2>/dev/null || echo 0)
  [ "$counter" -ge "$acked" ] || problem "an acknowledged write was lost: $counter < $acked"
  "$F" save backups --save-dir "$D" | grep '^backup-' | grep -vq damaged || problem "no good backup"
done
ms=$((($(date +%s%N) - start) / 1000000))
echo "kill trials: $N in $((ms / 1000)).$((ms % 1000 / 100)) s; game runs killed $killed, finished $finished;" \
     "balance $last; acknowledged writes $acked;" \
     "backups now: $("$F" save backups --save-dir "$D" | grep -c '^backup-')" >&2
echo "$((N - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
