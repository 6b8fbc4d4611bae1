"""Compact level descriptions that write Dribbo's level files."""

from .level import MATERIALS, ROCK_MATERIAL, Level, fmt  # noqa: F401
