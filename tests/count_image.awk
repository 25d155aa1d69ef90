# awk -v lo=20000000 -v hi=HHHHHHHH -f count_image.awk LOG: the instructions
# that a qemu-mips log (-d in_asm,exec,nochain) shows run at addresses lo <=
# pc < hi, the one total, counted as plainly as possible: each run of a block
# adds the block's instructions. Addresses compare as strings of 8 hex digits.
/^IN:/ { inblock = 1; start = ""; n = 0; next }
inblock && /^0x[0-9a-f]+:/ { if (start == "") start = substr($1, 3, length($1) - 3); n++; next }
inblock { if (start != "") size[start] = n; inblock = 0 }
/^Trace / { split($0, f, "/"); pc = f[2] ""; if (pc >= lo "" && pc < hi "") total += size[pc] }
END { printf "%d\n", total }
