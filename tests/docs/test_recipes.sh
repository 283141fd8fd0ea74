#!/usr/bin/env bash
# The recipes of the voxacurve guide (docs/voxacurve*.md) run as written on
# the example curves and end as the guide says: exit status and output.
# Usage: test_recipes.sh VOXACURVE MAKE_EXAMPLES
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/../../scripts/doc-recipes.sh" "$1" "$2" "$work/try"
echo PASS
