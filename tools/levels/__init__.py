"""Compact level descriptions that write Dribbo's level files."""

from .level import MATERIALS, Level, fmt  # noqa: F401
