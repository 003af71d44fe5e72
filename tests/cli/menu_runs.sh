# Sourced by the scripts that follow the player's state across headless menu runs on one data
# folder. Before sourcing, set `menu_args` to the options every run takes (word split: "--menu spin
# --spin"). Gives $bin (the game, the script's first argument), $dir (a fresh data folder, removed
# at exit), $fail, and run WANT ARGS...: one run, failed when its JSON lacks the fragment WANT.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
run() { # expected-fragment args...
    want="$1"
    shift
    # shellcheck disable=SC2086 # menu_args is a list of options
    out=$("$bin" --headless --data-dir "$dir" $menu_args "$@" 2>"$dir/err")
    case "$out" in
    *"$want"*) ;;
    *)
        echo "$*: wanted $want in: $out"
        cat "$dir/err"
        fail=1
        ;;
    esac
}
