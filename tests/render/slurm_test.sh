#!/usr/bin/env bash
# molvex --render on a Slurm cluster: a one-node cluster started here on
# loopback (munged with a key of its own, slurmctld and slurmd with a
# configuration in the test's folder, proctrack/linuxproc, no cgroups) runs
# the job array; the stitched picture equals one POV-Ray render of the
# whole, and the job folder beside the picture is gone afterwards. A
# partition the cluster does not have is refused by sbatch: code 1, its
# reason in one line. Ctrl-C cancels the job array.
#   slurm_test.sh MUNGED SLURMCTLD SLURMD MOLVEX SAME_PICTURES
set -euo pipefail
munged=$1
slurmctld=$2
slurmd=$3
molvex=$4
same=$5
source "$(dirname "$0")/render_helpers.sh"

# slurmd starts the jobs as their user: it must run as root.
if [ "$(id -u)" != 0 ]; then
    echo "the Slurm test needs root to run slurmd"
    exit 77
fi

cluster=$work/cluster
mkdir -p "$cluster/state" "$cluster/spool"
head -c 1024 /dev/urandom >"$cluster/munge.key"
chmod 400 "$cluster/munge.key"
"$munged" --force --socket="$cluster/munge.sock" --key-file="$cluster/munge.key" \
    --log-file="$cluster/munged.log" --pid-file="$cluster/munged.pid" --seed-file="$cluster/munged.seed"
on_exit 'kill "$(cat "$cluster/munged.pid")" 2>/dev/null'

node=$(hostname -s)
controller_port=$(free_port)
node_port=$(free_port)
while [ "$node_port" = "$controller_port" ]; do node_port=$(free_port); done
cat >"$cluster/slurm.conf" <<CONFIG
ClusterName=molvextest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge.sock
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=main Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONFIG
export SLURM_CONF=$cluster/slurm.conf
"$slurmctld" -f "$SLURM_CONF" -i
on_exit 'kill "$(cat "$cluster/slurmctld.pid")" 2>/dev/null; sleep 1'
"$slurmd" -f "$SLURM_CONF" -N "$node"
on_exit 'kill "$(cat "$cluster/slurmd.pid")" 2>/dev/null'
for _ in $(seq 1 100); do
    sinfo --noheader --states=idle 2>/dev/null | grep -q idle && break
    sleep 0.2
done
if ! sinfo --noheader --states=idle 2>/dev/null | grep -q idle; then
    tail -n 5 "$cluster/slurmctld.log" "$cluster/slurmd.log" >&2
    fail "the cluster did not come up"
    verdict
fi

copy_scene "$work/scene"
whole_render "$work/scene/STILL.CAD" 320 240 "$work/whole.png" || fail "no reference render"
mkdir -p "$work/pictures"
if "$molvex" --render "$work/pictures/slurm.png" --size 320x240 --bands 4 --slurm --partition main \
    "$work/scene/STILL.CAD" 2>"$work/slurm.err"; then
    "$same" "$work/whole.png" "$work/pictures/slurm.png" || fail "the bands of the job array differ from the whole render"
    grep -q "4 of 4 bands" "$work/slurm.err" || fail "no progress"
    [ "$(ls -A "$work/pictures")" = slurm.png ] || fail "the job folder is left: $(ls -A "$work/pictures")"
else
    cat "$work/slurm.err" >&2
    fail "the render on the cluster failed"
fi

"$molvex" --render "$work/pictures/refused.png" --size 64x64 --slurm --partition nosuch "$work/scene/STILL.CAD" \
    2>"$work/refused.err" && code=0 || code=$?
[ "$code" = 1 ] || fail "a partition not there ended with $code, not 1"
grep -q "sbatch refused the job: sbatch: error: invalid partition specified: nosuch" "$work/refused.err" ||
    fail "sbatch's reason is not told: $(cat "$work/refused.err")"
[ "$(ls -A "$work/pictures")" = slurm.png ] || fail "a refused job left $(ls -A "$work/pictures")"

# Ctrl-C: the array is cancelled, its POV-Ray runs end, the folder goes.
# The progress names a band at work once the first of sixteen has ended,
# in moments; the others are running or waiting in the queue then.
interrupt_render "$work" --size 4000x3000 --bands 16 --slurm "$work/scene/STILL.CAD"
squeue --noheader 2>/dev/null | grep -q molvex && fail "the job array runs on after Ctrl-C"
# The interrupted picture was asked for in $work: its job folder was there.
if ls -A "$work" | grep -q '^\.molvex-render-'; then fail "Ctrl-C left a job folder"; fi
verdict
