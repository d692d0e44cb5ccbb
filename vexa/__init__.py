"""vexa: virtual instruments for teaching signal analysis.

The modules are imported one by one, e.g. ``import vexa.vexaControlls as qv``.
"""
