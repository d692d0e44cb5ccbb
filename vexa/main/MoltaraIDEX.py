"""Moltara, the graphical designer of vexa instruments.

The designer is not part of this package.  The package supplies its model
(vexa.vexaCodeGenerator: control catalogue, design files, probe lines) and the
example instruments copied beside this script; run those, or write an
instrument by hand from the controls of vexa.vexaControlls.
"""
import sys

if __name__ == "__main__":
    print("Moltara: the graphical designer is not part of this package.")
    print("Run Example_Spectrum.py or Example_Piano.py, or write an instrument with vexa.vexaControlls.")
    sys.exit(0)
