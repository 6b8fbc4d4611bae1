"""Compact level descriptions that write Dribbo's level files."""

from materials import MATERIALS, ROCK_MATERIAL  # noqa: F401

from .level import Level, fmt  # noqa: F401
