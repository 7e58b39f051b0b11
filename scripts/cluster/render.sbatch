#!/bin/bash
# The frames of an animation file as a Slurm job array, one shard a task;
# together the tasks write every tick's frame once. The array must run from
# 0 to N-1 without gaps or steps:
#   sbatch --array=0-7 scripts/cluster/render.sbatch walk.anim frames/frame-%04d.png [options]
# The output folder must be one every node sees (a shared file system).
# QUORIN_RENDER names the tool when it is not on PATH.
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
exec "${QUORIN_RENDER:-quorin-render}" "$anim" \
  --shard "${SLURM_ARRAY_TASK_ID:?not a job array task}/${SLURM_ARRAY_TASK_COUNT:?}" \
  -o "$pattern" "$@"
