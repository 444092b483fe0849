"""What the package tests check before they start: their one argument, the tools they run and root."""

import argparse
import os
import shutil

SKIP = 77


def build_dir_or_skip(tools, why_root):
    """The --build-dir argument, or None after saying why the test is skipped (a tool missing, not root)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"SKIP: not installed: {' '.join(missing)} (scripts/setup installs them)")
        return None
    if os.geteuid() != 0:
        print(f"SKIP: {why_root} needs root")
        return None
    return args.build_dir
