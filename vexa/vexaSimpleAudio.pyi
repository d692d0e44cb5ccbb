# Type stub of vexa.vexaSimpleAudio, written by scripts/stubs from the module's signatures; do not edit.
import os
import subprocess
import tkinter as tk
import tkinter.ttk as ttk
from _tkinter import TclError as TclError
NO: int
FALSE: int
OFF: int
YES: int
TRUE: int
ON: int
N: str
S: str
W: str
E: str
NW: str
SW: str
NE: str
SE: str
NS: str
EW: str
NSEW: str
CENTER: str
NONE: str
X: str
Y: str
BOTH: str
LEFT: str
TOP: str
RIGHT: str
BOTTOM: str
RAISED: str
SUNKEN: str
FLAT: str
RIDGE: str
GROOVE: str
SOLID: str
HORIZONTAL: str
VERTICAL: str
NUMERIC: str
CHAR: str
WORD: str
BASELINE: str
INSIDE: str
OUTSIDE: str
SEL: str
SEL_FIRST: str
SEL_LAST: str
END: str
INSERT: str
CURRENT: str
ANCHOR: str
ALL: str
NORMAL: str
DISABLED: str
ACTIVE: str
HIDDEN: str
CASCADE: str
CHECKBUTTON: str
COMMAND: str
RADIOBUTTON: str
SEPARATOR: str
SINGLE: str
BROWSE: str
MULTIPLE: str
EXTENDED: str
DOTBOX: str
UNDERLINE: str
PIESLICE: str
CHORD: str
ARC: str
FIRST: str
LAST: str
BUTT: str
PROJECTING: str
ROUND: str
BEVEL: str
MITER: str
MOVETO: str
SCROLL: str
UNITS: str
PAGES: str
TkVersion: float
TclVersion: float
READABLE: int
WRITABLE: int
EXCEPTION: int
from tkinter import EventType as EventType
from tkinter import Event as Event
from tkinter import NoDefaultRoot as NoDefaultRoot
from tkinter import Variable as Variable
from tkinter import StringVar as StringVar
from tkinter import IntVar as IntVar
from tkinter import DoubleVar as DoubleVar
from tkinter import BooleanVar as BooleanVar
from tkinter import mainloop as mainloop
from builtins import int as getint
from builtins import float as getdouble
from tkinter import getboolean as getboolean
from tkinter import Misc as Misc
from tkinter import CallWrapper as CallWrapper
from tkinter import XView as XView
from tkinter import YView as YView
from tkinter import Wm as Wm
from tkinter import Tk as Tk
from tkinter import Tcl as Tcl
from tkinter import Pack as Pack
from tkinter import Place as Place
from tkinter import Grid as Grid
from tkinter import BaseWidget as BaseWidget
from tkinter import Widget as Widget
from tkinter import Toplevel as Toplevel
from tkinter import Button as Button
from tkinter import Canvas as Canvas
from tkinter import Checkbutton as Checkbutton
from tkinter import Entry as Entry
from tkinter import Frame as Frame
from tkinter import Label as Label
from tkinter import Listbox as Listbox
from tkinter import Menu as Menu
from tkinter import Menubutton as Menubutton
from tkinter import Message as Message
from tkinter import Radiobutton as Radiobutton
from tkinter import Scale as Scale
from tkinter import Scrollbar as Scrollbar
from tkinter import Text as Text
from tkinter import OptionMenu as OptionMenu
from tkinter import Image as Image
from tkinter import PhotoImage as PhotoImage
from tkinter import BitmapImage as BitmapImage
from tkinter import image_names as image_names
from tkinter import image_types as image_types
from tkinter import Spinbox as Spinbox
from tkinter import LabelFrame as LabelFrame
from tkinter import PanedWindow as PanedWindow
import tkinter.messagebox as msgbox
import tkinter.filedialog as filedialog
import numpy as np
import vexa._sounddevice as sd
import threading
import vexa._librosa as librosa
from vexa.qvffmpeg import runCMD as runCMD
from vexa.qvffmpeg import Qvffmpeg as Qvffmpeg
import scipy.io.wavfile as wavfile

def readWavFile(name): ...

def play(ch, fs, x, v): ...

class QvPlay:
    def __init__(self, win, x0, y0, w, h, cb='#00aacc', cf='#eeee00', fsize=11, T=200, mfile='', rx=1, ry=1): ...
    def readData(self, mfile): ...
    def setWork(self, v): ...
    def setValueString(self, v): ...
    def setValueSingle(self, v): ...
    def setVSOnOff(self, v): ...
    def setSelectfile(self, v): ...
    def getArrayTwoX(self): ...
    def addCallBack2DX(self, fun): ...
    def addCallBack2D(self, fun): ...
    def addCallBack2DXAll(self, fun): ...
    def addCallBackStrFile(self, fun): ...
    def addCallBackImage(self, fun): ...
    def resize(self, rx, ry): ...
    def eTimer(self): ...

class QvPlayX:
    def __init__(self, win, x0, y0, w, h, cb='#00aacc', cf='#eeee00', vPlayer='ffmpeg511', fsize=11, T=200, mfile='', rx=1, ry=1): ...
    def readData(self, mfile): ...
    def setWork(self, v): ...
    def setValueString(self, v): ...
    def setValueSingle(self, v): ...
    def setVSOnOff(self, v): ...
    def setSelectfile(self, v): ...
    def getArrayTwoX(self): ...
    def addCallBack2DX(self, fun): ...
    def addCallBack2D(self, fun): ...
    def addCallBack2DXAll(self, fun): ...
    def addCallBackStrFile(self, fun): ...
    def addCallBackImage(self, fun): ...
    def resize(self, rx, ry): ...
    def eTimer(self): ...
