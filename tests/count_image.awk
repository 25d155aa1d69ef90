# awk -v lo=20000000 -v hi=HHHHHHHH -f count_image.awk LOG: counts a qemu-mips
# log of a run made one instruction per block (-singlestep -d exec,nochain),
# where each line "Trace" is one instruction run: no block is sized, nothing
# is attributed. Prints the instructions run at lo <= pc < hi (the image) and
# those run elsewhere between the image's first instruction and its last (the
# host's, in the services the image called). Addresses compare as strings of
# 8 hex digits.
/^Trace / {
  split($0, f, "/"); pc = f[2] ""
  if (pc >= lo "" && pc < hi "") { image++; host += pending; pending = 0; started = 1 }
  else if (started) pending++
}
END { printf "%d %d\n", image, host }
