#!/usr/bin/env bash
# vandesk's naming dialect over its rooms, with the release build's compile commands.
exec "$1/scripts/vandesk-naming"
