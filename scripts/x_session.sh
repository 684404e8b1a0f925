# Shell functions for running programs in a private X server and pressing
# their keys; sourced by scripts/examples.sh and scripts/screenshots.sh.

x_session_start() {  # starts Xvfb on a free display and exports DISPLAY
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  x_server_pid=$!
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'kill "$x_server_pid" 2>/dev/null || true' EXIT
}

# run_in_window EXECUTABLE RUN_FILE PICTURES WORKDIR: starts the program in
# WORKDIR, follows the run file's steps on its window (`picture` saves the
# window as PICTURES.png, `picture NAME` as PICTURES-NAME.png; nothing when
# PICTURES is empty), and waits for it to end with
# status 0 (fails otherwise, after 30 seconds, or when an error dialog was
# shown: the dialogs are answered No and logged).
run_in_window() {
  local exe=$1 steps=$2 pictures=$3 workdir=$4 title window pid word rest status
  title=$(sed -n 's/^title //p' "$steps" | head -1)
  local dialogs="$workdir/dialogs.log"
  rm -f "$dialogs"
  (cd "$workdir" && SDL_AUDIODRIVER=dummy BASICRT_DIALOG_ANSWERS=no BASICRT_DIALOG_LOG="$dialogs" exec "$exe") &
  pid=$!
  window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -1) || {
    echo "no window titled $title" >&2
    kill "$pid" 2>/dev/null
    return 1
  }
  while read -r word rest; do
    case $word in
      title | "") ;;
      type) xdotool windowfocus --sync "$window" type --delay 30 "$rest" ;;
      key) xdotool windowfocus --sync "$window" key "$rest" ;;
      wait) sleep "$rest" ;;
      picture)
        if [ -n "$pictures" ]; then
          import -window "$window" "png:$pictures${rest:+-$rest}.png"
        fi
        ;;
      *) echo "unknown step: $word" >&2; return 1 ;;
    esac
  done <"$steps"
  status=0
  timeout 30 tail --pid="$pid" -f /dev/null || { kill "$pid"; echo "$exe did not end" >&2; return 1; }
  wait "$pid" || status=$?
  if [ -s "$dialogs" ]; then
    echo "$exe showed an error dialog:" >&2
    cat "$dialogs" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "$exe ended with status $status" >&2
    return 1
  fi
}
