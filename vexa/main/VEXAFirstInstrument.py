#Your first instrument (Tk): a noise generator feeds a band filter; the
#filtered signal goes to a waveform chart and to the spectrum block, whose
#amplitude spectrum goes to a second chart. The scale sets the filter's
#upper band edge, the button starts and stops the generator's timer.
import os
import tkinter as tk
import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp

win=tk.Tk()
win.wm_title('First instrument')
win.geometry('860x620')
win.config(bg="#ddeeee")

#==Controls: two charts, a scale with its label, a run button
mPlot1=qv.QvPlotFast(win,10,10,600,290,xlow=0,xhigh=0.05,ylow=-1,yhigh=1)
mPlot2=qv.QvPlotFast(win,10,310,600,290,xlow=0,xhigh=10000,ylow=0,yhigh=0.1)
mLabel1=qv.QvLabel(win,630,20,210,30,'#ddeeee','#000000','Upper band edge (Hz)',11)
mHScale1=qv.QvHScale(win,630,55,210,60,mlow=500,mhigh=10000,val=2000)
mButton1=qv.QvButton(win,630,150,210,40,'#0077aa','#ffffff','Run / Stop',12,3)

#==Blocks: generator (noise, 44100 Hz, 4096 samples every 250 ms) -> filter -> spectrum
mGenerator1=dsp.QvGenerator(3,44100,4096,0.6,100,0,250)
mFilter1=dsp.QvFilter(0,44100,0,2000)
mSpectrum1=dsp.QvSpectrum()

#==Wiring: each output list calls the next input
mGenerator1.addCallBack2DX(mFilter1.setValue2DX)
mFilter1.addCallBack2DX(mPlot1.setValue2DX)
mFilter1.addCallBack2DX(mSpectrum1.setValue2DX)
mSpectrum1.addCallBack2DAmp(mPlot2.setValue2D)
mHScale1.addCallBackSingle(lambda v: mFilter1.setBand(0,v))
mButton1.addCallBackSingle(mGenerator1.setValueSingle)

#==Layout follows the window size
mWidSize=qv.QvResize(860,620)
for c in (mPlot1,mPlot2,mLabel1,mHScale1,mButton1):
    mWidSize.addQvWidget(c)
win.bind("<Configure>",lambda e: mWidSize.resize(win.winfo_width(),win.winfo_height()))

def winClose():
    if mGenerator1.st==1:
        mGenerator1.setValueSingle(0)
    win.after(2*mGenerator1.msec,win.destroy)
win.protocol("WM_DELETE_WINDOW",winClose)

def demoEnd():
    # With VEXA_DEMO_SECONDS set: save the window to VEXA_DEMO_SHOT, then close.
    shot=os.environ.get('VEXA_DEMO_SHOT')
    if shot:
        from PIL import ImageGrab
        win.update()
        x,y=win.winfo_rootx(),win.winfo_rooty()
        ImageGrab.grab(bbox=(x,y,x+win.winfo_width(),y+win.winfo_height())).save(shot)
    winClose()
if os.environ.get('VEXA_DEMO_SECONDS'):
    win.after(int(float(os.environ['VEXA_DEMO_SECONDS'])*1000),demoEnd)

mGenerator1.genData()
mGenerator1.setValueSingle(0)
win.mainloop()
