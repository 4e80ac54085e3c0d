#!/usr/bin/python3
"""Writes the multi-wavelength dialog templates 786, 787 and 788 (one, two, three wavelengths) into
resources/ (offline; the build embeds the files it wrote).

    tools/make_mwl_templates.py resources/

Every template holds all 175 controls of the buffer; those of more wavelengths, components or
chromophores than the template has are hidden and disabled. Captions that differ between the
templates are tabled per wavelength count."""
import sys

# One width for all three (the right column needs 505 units to show its texts whole).
SIZES={1:(505,340),2:(505,393),3:(505,436)}
CAP613={1:"with Tikhonov Regularization",2:"with Tikhonov regularization ",3:"with Tikhonov Regularization P="}
PLABEL={1:"P=",2:"P =",3:None}
CAP634={1:"wtih total concentration prior knowledge",2:"with total concentration prior knowledge",3:"with total concentration prior knowledge"}
CAP776={1:"contin. species xt in multiples of chromophore xt",2:"contin. spectra in multiples of chromophore xt",3:"contin. species spectra in multiples of chromophore xt"}
CAP853={1:"disc species xt in multiples of chromophore xt",2:"discrete spectra in muliples of chromophore xt",3:"discrete species spectra in muliples of chromophore xt"}
COLS={1:["xtwl1/chr1"],2:["xt1/chr1","xt2/chr2"],3:["xt1/chr1","xt2/chr2","xt3/chr3"]}
TOT={1:["total chromophore #1 [uM]"],2:["total chromophore #1 [uM]","total chromophore #2 [uM]"],3:["total chromophoe #1 [uM]","total chromophore #2 [uM]","total chromophore #3 [uM]"]}
def gen(n):
    L=[]
    w,h=SIZES[n]
    L.append("# The multi-wavelength hybrid model, %d wavelength%s: all 175 controls of its buffer; those of" % (n, "" if n==1 else "s"))
    L.append("# more wavelengths, components or chromophores hidden and disabled.")
    L.append('dialog "Parameters for Multi-Wavelength Hybrid Local Continuous/Global Discrete Model" %d %d' % (w,h))
    def ctl(kind,id,text,x,y,cw,ch,shown=True,extra=""):
        flags=extra
        if not shown: flags=(flags+" hidden disabled").strip()
        L.append(('%s %d "%s" %d %d %d %d %s' % (kind,id,text,x,y,cw,ch,flags)).rstrip())
    # discrete species
    fh=46+14*n
    for i in range(1,9):
        col=(i-1)%4; row=(i-1)//4
        x0=4+col*72; y0=4+row*(fh+4)
        ctl("check",625+i,"species %d"%i,x0+4,y0+4,60,10)
        ctl("check",645+i,"M%d"%i,x0+4,y0+18,22,10)
        ctl("edit",615+i,"",x0+28,y0+18,40,10)
        ctl("check",655+i,"S%d"%i,x0+4,y0+32,22,10)
        ctl("edit",635+i,"",x0+28,y0+32,40,10)
        for j in range(1,4):
            y=y0+46+14*(j-1)
            if j<=n: ctl("static",-1,"xt wl %d"%j,x0+4,y,28,8)
            ctl("edit",740+3*(i-1)+(j-1),"",x0+34,y,34,10,j<=n)
        ctl("group",-1,"",x0,y0,70,fh)
    # links
    ctl("check",667,"link molar mass of discrete species",300,6,150,10)
    ctl("static",-1,"in multiples of #",300,20,62,8); ctl("edit",668,"",364,20,20,10)
    ctl("static",-1,"for species from #",300,34,62,8); ctl("edit",669,"",364,34,20,10)
    ctl("static",-1,"to #",390,34,16,8); ctl("edit",670,"",408,34,20,10)
    ctl("check",679,"link s values of discrete species",300,50,150,10)
    ctl("static",-1,"in multiples of #",300,64,62,8); ctl("edit",680,"",364,64,20,10)
    ctl("static",-1,"for species from #",300,78,62,8); ctl("edit",681,"",364,78,20,10)
    ctl("static",-1,"to #",390,78,16,8); ctl("edit",682,"",408,78,20,10)
    # continuous segments
    yc=8+2*fh+6
    ctl("static",-1,"continuous ",4,yc,40,8)
    ctl("static",-1,"resolution",56,yc,34,8)
    ctl("static",-1,"s min",92,yc,30,8)
    ctl("static",-1,"s max",128,yc,30,8)
    ctl("static",-1,"frictional ratio",216,yc,60,8)
    sh=28+12*n
    segids={1:dict(res=601,mn=602,mx=603,lin=604,log=807,ff=605,fit=606,on=809,comp=[811,812,813],ext=[770,773,789]),
            2:dict(res=607,mn=608,mx=609,lin=610,log=808,ff=611,fit=612,on=810,comp=[814,815,816],ext=[792,795,798]),
            3:dict(res=829,mn=830,mx=831,lin=832,log=835,ff=833,fit=834,on=836,comp=[846,847,848],ext=[837,840,843])}
    for k in range(1,4):
        d=segids[k]; y0=yc+10+(k-1)*(sh+4)
        ctl("check",d['on'],"segment %d"%k,8,y0+4,46,10)
        ctl("edit",d['res'],"",56,y0+4,32,10)
        ctl("edit",d['mn'],"",92,y0+4,32,10)
        ctl("edit",d['mx'],"",128,y0+4,32,10)
        ctl("radio",d['lin'],"linear",164,y0+4,26,10,True,"group")
        ctl("radio",d['log'],"log",192,y0+4,20,10)
        ctl("edit",d['ff'],"",216,y0+4,28,10)
        ctl("check",d['fit'],"fit ff0",248,y0+4,34,10)
        for j in range(1,n+1):
            ctl("static",-1,COLS[n][j-1],60+36*(j-1),y0+16,34,8)
        for s in range(1,4):
            y=y0+26+12*(s-1)
            if n==1 and s==1: ctl("static",-1,"spectrum 1",12,y,44,8)
            ctl("check",d['comp'][s-1],"spectrum %d"%s,12,y,44,10,n>=2 and s<=n)
            for j in range(1,4):
                ctl("edit",d['ext'][s-1]+(j-1),"",60+36*(j-1),y,32,10,max(s,j)<=n)
            ctl("check",118+3*(k-1)+(s-1),"PP",172,y,20,10,s<=n)
        ctl("group",-1,"",4,y0,286,sh)
    # chromophores
    ctl("check",776,CAP776[n],300,96,200,10)
    ctl("check",853,CAP853[n],300,108,200,10)
    ctl("check",854,"(except #1)",300,120,60,10)
    for w_ in range(1,n+1):
        ctl("static",-1,"xt wl %d"%w_,360+40*(w_-1),134,36,8)
    for c in range(1,4):
        y=146+14*(c-1)
        if c<=n: ctl("static",-1,"chromophore #%d"%c,300,y,56,8)
        for w_ in range(1,4):
            ctl("edit",777+3*(c-1)+(w_-1),"",360+40*(w_-1),y,26,10,max(c,w_)<=n)
            ctl("check",820+3*(c-1)+(w_-1),"",388+40*(w_-1),y,10,10,n>=2 and max(c,w_)<=n)
    # total concentration
    y1=146+14*n+8
    ctl("check",634,CAP634[n],300,y1,180,10)
    ctl("static",-1,"integrate from s =",300,y1+14,64,8); ctl("edit",625,"",366,y1+14,30,10)
    ctl("static",-1,"to",400,y1+14,10,8); ctl("edit",645,"",412,y1+14,30,10)
    ctl("check",855,"penalize % defect",300,y1+28,100,10)
    ctl("radio",654,"auto adjust by chisq, P",300,y1+42,120,10,True,"group")
    ctl("radio",664,"auto adjust enforce to within (%)",300,y1+56,130,10)
    ctl("edit",644,"",434,y1+56,30,10)
    for j in range(1,4):
        y=y1+70+14*(j-1)
        if j<=n: ctl("static",-1,TOT[n][j-1],300,y,100,8)
        ctl("edit",764+j-1,"",404,y,40,10,j<=n)
    y2=y1+70+14*n
    ctl("check",613,CAP613[n],300,y2+6,130 if n==3 else 110,10)
    if PLABEL[n]: ctl("static",-1,PLABEL[n],412,y2+6,14,8)
    ctl("edit",614,"",434,y2+6,30,10)
    ctl("check",615,"normalize distributions",300,y2+20,100,10)
    ctl("button",2,"Cancel",300,y2+36,50,14)
    ctl("button",1,"OK",360,y2+36,50,14,True,"default")
    return "\n".join(L)+"\n"
for n in (1,2,3):
    open(sys.argv[1]+"/mwl_dialog_%d.txt"%(785+n),"w").write(gen(n))
