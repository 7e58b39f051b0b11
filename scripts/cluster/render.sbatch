#!/bin/bash
# The frames of an animation file as a Slurm job array, one shard a task;
# together the tasks write every tick's frame once. The array must run from
# 0 to N-1 without gaps or steps:
#   sbatch --array=0-7 scripts/cluster/render.sbatch walk.anim frames/frame-%04d.png [options]
# The output folder (made when missing) must be one every node sees (a
# shared file system). Each node runs /usr/local/bin/quorin-render, where
# cmake --install puts it; QUORIN_RENDER names another path (sbatch passes
# the submitting shell's environment on). A failed task is run again, with
# its own index and count, by scontrol requeue JOBID_TASK.
#SBATCH --job-name=quorin-render
#SBATCH --output=quorin-render-%A_%a.log
#SBATCH --cpus-per-task=2
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-N scripts/cluster/render.sbatch ANIM.anim PATTERN [options]" >&2
  exit 2
fi
anim=$1
pattern=$2
shift 2
task=${SLURM_ARRAY_TASK_ID:?not a job array task}
count=${SLURM_ARRAY_TASK_COUNT:?}
# Shard I of N owns ticks I, I+N, ...: an array with a gap or a step would
# leave ticks that no task owns.
if [ "${SLURM_ARRAY_TASK_MIN:-0}" != 0 ] ||
  [ "$((${SLURM_ARRAY_TASK_MAX:-count - 1} + 1))" != "$count" ]; then
  echo "render.sbatch: the array must run 0 to N-1 without gaps (such as --array=0-7), not" \
    "${SLURM_ARRAY_TASK_MIN:-0} to ${SLURM_ARRAY_TASK_MAX:-?} in $count tasks" >&2
  exit 2
fi
tool=${QUORIN_RENDER:-/usr/local/bin/quorin-render}
if [ ! -x "$tool" ]; then
  echo "render.sbatch: no quorin-render at $tool on $(hostname): install it there" \
    "(cmake --install build) or set QUORIN_RENDER" >&2
  exit 2
fi
exec "$tool" "$anim" --shard "$task/$count" -o "$pattern" "$@"
