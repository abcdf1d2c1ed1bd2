#!/usr/bin/env bash
# The fuzz smoke run: every libFuzzer target for a bounded number of runs.
exec "$1/scripts/fuzz" smoke
